#pragma once
// Where the renderer's bytes go: a descriptor, or a capture in tests.

#include <string_view>

namespace palverin {

class TerminalOutput {
 public:
  virtual ~TerminalOutput() = default;
  // One call per frame; the bytes go out whole or as far as the device takes them.
  virtual void write(std::string_view bytes) = 0;
};

// Writes all of `bytes` to `fd`, going on after short writes and interrupts;
// false when the descriptor stops taking bytes.
[[nodiscard]] bool writeAll(int fd, std::string_view bytes);

class FdOutput final : public TerminalOutput {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override { static_cast<void>(writeAll(fd_, bytes)); }

 private:
  int fd_;
};

}  // namespace palverin
