#pragma once
// The keyboard of a plan run: the plan's keys are served first, as though
// typed ahead, and the real keyboard after them. The real keyboard is still
// looked at before each plan key, so that the break key works during the
// run; what else is typed there meanwhile is dropped, since it would fall
// into the middle of the plan's entries.

#include <deque>
#include <vector>

#include "console/key_source.h"

namespace palverin {

class PlanKeySource final : public KeySource {
 public:
  PlanKeySource(KeySource& keyboard, const std::vector<Key>& planKeys)
      : keyboard_(keyboard), planKeys_(planKeys.begin(), planKeys.end()) {}

  [[nodiscard]] Result<Key> nextKey(bool stopOnBreak) override;
  [[nodiscard]] Result<std::optional<Key>> pollKey() override;
  // The ending after a break or a failure throws the rest of the plan away.
  void discardTypeAhead() override;
  [[nodiscard]] bool breakPending() const override { return keyboard_.breakPending(); }
  [[nodiscard]] bool terminationRequested() const override { return keyboard_.terminationRequested(); }

 private:
  // Lets the keyboard notice a break key; anything else typed is dropped.
  void lookAtKeyboard();
  [[nodiscard]] Key takePlanKey();

  KeySource& keyboard_;
  std::deque<Key> planKeys_;
};

}  // namespace palverin
