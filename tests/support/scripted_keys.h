#pragma once
// A keyboard for tests: keys queued up front, an optional break request, and
// the end of the script standing for exhausted redirected input.

#include <deque>
#include <string_view>

#include "console/key_source.h"

namespace palverin::testing {

class ScriptedKeys final : public KeySource {
 public:
  ScriptedKeys& type(std::string_view characters) {
    for (char c : characters) keys_.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return *this;
  }
  ScriptedKeys& press(Key key) {
    keys_.push_back(key);
    return *this;
  }
  ScriptedKeys& extended(std::uint8_t scanCode) { return press(Key::scan(scanCode)); }
  // A break request that arrives once `afterKeys` more keys have been taken.
  ScriptedKeys& breakAfter(int afterKeys) {
    breakCountdown_ = afterKeys;
    if (afterKeys == 0) breakPending_ = true;
    return *this;
  }
  void requestBreak() { breakPending_ = true; }

  Result<Key> nextKey(bool stopOnBreak) override {
    if (stopOnBreak && breakPending_) return fail(FailureKind::BreakRequested);
    if (keys_.empty()) {
      if (breakPending_ && stopOnBreak) return fail(FailureKind::BreakRequested);
      return fail(FailureKind::InputExhausted);
    }
    return take();
  }
  Result<std::optional<Key>> pollKey() override {
    if (keys_.empty()) return std::optional<Key>{};
    return std::optional<Key>{take()};
  }
  void discardTypeAhead() override {
    discarded_ += static_cast<int>(keys_.size());
    keys_.clear();
  }
  bool breakPending() const override { return breakPending_; }

  [[nodiscard]] std::size_t waiting() const { return keys_.size(); }
  [[nodiscard]] int discarded() const { return discarded_; }
  [[nodiscard]] int taken() const { return taken_; }

 private:
  Key take() {
    Key key = keys_.front();
    keys_.pop_front();
    ++taken_;
    if (breakCountdown_ > 0 && --breakCountdown_ == 0) breakPending_ = true;
    return key;
  }
  std::deque<Key> keys_;
  bool breakPending_ = false;
  int breakCountdown_ = -1;
  int discarded_ = 0;
  int taken_ = 0;
};

}  // namespace palverin::testing
