#pragma once
// The keyboard of the controlling terminal in raw mode.

#include <chrono>
#include <deque>
#include <functional>
#include <string>

#include "console/key_source.h"
#include "platform/key_decoder.h"

namespace palverin {

class TtyKeySource final : public KeySource {
 public:
  // How long a lone Esc waits for the rest of a sequence.
  static constexpr std::chrono::milliseconds kEscTimeout{50};

  explicit TtyKeySource(int fd, std::chrono::milliseconds escTimeout = kEscTimeout)
      : fd_(fd), escTimeout_(escTimeout) {}

  // Also ends with BreakRequested, whatever `stopOnBreak`, once the host has
  // asked for termination (or the terminal has gone): no key will answer.
  [[nodiscard]] Result<Key> nextKey(bool stopOnBreak) override;
  [[nodiscard]] Result<std::optional<Key>> pollKey() override;
  void discardTypeAhead() override;
  void gatherTypeAhead() override { collect(Wait::none); }
  [[nodiscard]] bool breakPending() const override;
  [[nodiscard]] bool terminationRequested() const override;
  [[nodiscard]] std::string readFailure() const override { return readFailure_; }

  // Called each time the source looks at its input, waits included: where the
  // screen can be drawn again after the program was stopped and continued.
  void setWakeHook(std::function<void()> hook) { wake_ = std::move(hook); }

 private:
  enum class Wait { none, untilInput };
  // Reads what the terminal has (waiting at most for input, or for the Esc
  // timeout) and decodes it into the queue.
  void collect(Wait wait);
  void take(const std::vector<KeyEvent>& events);

  int fd_;
  std::function<void()> wake_;
  std::chrono::milliseconds escTimeout_;
  KeyDecoder decoder_;
  std::deque<Key> queue_;
  std::chrono::steady_clock::time_point heldSince_{};
  std::string readFailure_;
};

}  // namespace palverin
