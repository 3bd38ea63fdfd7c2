#pragma once
// Keys from redirected standard input: each byte a character key, a 0x00 byte
// and the byte after it an extended key with that scan code. The end of the
// input is InputExhausted.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console/key_source.h"

namespace palverin {

class StdinKeySource final : public KeySource {
 public:
  explicit StdinKeySource(int fd = 0) : fd_(fd) {}

  [[nodiscard]] Result<Key> nextKey(bool stopOnBreak) override;
  [[nodiscard]] Result<std::optional<Key>> pollKey() override;
  // Nothing is typed ahead in a file: every byte is a key the script meant.
  void discardTypeAhead() override {}
  [[nodiscard]] bool breakPending() const override;
  [[nodiscard]] bool terminationRequested() const override;
  [[nodiscard]] std::string readFailure() const override { return readFailure_; }

  // Called each time the source looks at its input, waits included: where the
  // screen can be drawn again after the program was stopped and continued.
  void setWakeHook(std::function<void()> hook) { wake_ = std::move(hook); }

 private:
  enum class Fill { ready, empty, ended, interrupted };
  // Waits for more bytes if `wait`, else only takes what is there.
  Fill fill(bool wait);
  // Turns the next byte into a key; nothing while a 0x00 waits for its scan code.
  std::optional<Key> decodeByte();

  int fd_;
  std::function<void()> wake_;
  std::array<char, 4096> buffer_{};
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  std::optional<std::uint8_t> heldPrefix_;  // a 0x00 seen, its scan code not yet
  std::string readFailure_;
};

}  // namespace palverin
