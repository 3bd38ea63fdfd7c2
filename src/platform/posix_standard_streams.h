#pragma once
// Standard output and the console test on the host's descriptors 0 and 1.

#include <functional>
#include <optional>

#include "console/standard_streams.h"

namespace palverin {

class PosixStandardStreams final : public StandardStreams {
 public:
  explicit PosixStandardStreams(int inputFd = 0, int outputFd = 1);

  // Writes every byte as given, going on after short writes.
  void write(std::string_view bytes) override;
  [[nodiscard]] bool inputIsConsole() const override { return inputIsConsole_; }
  [[nodiscard]] bool outputIsConsole() const override { return outputIsConsole_; }
  void pause() override;  // about 100 ms

  // Called before bytes go out, so that the screen is drawn first and the
  // text follows what the screen shows.
  void setBeforeWrite(std::function<void()> hook) { beforeWrite_ = std::move(hook); }
  // The last byte written when standard output is the terminal; nothing if
  // none was written there.
  [[nodiscard]] std::optional<char> lastByteOnConsole() const { return lastOnConsole_; }

 private:
  int outputFd_;
  bool inputIsConsole_;
  bool outputIsConsole_;
  std::function<void()> beforeWrite_;
  std::optional<char> lastOnConsole_;
};

}  // namespace palverin
