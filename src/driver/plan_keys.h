#pragma once
// The keyboard of a plan run: the plan's keys are served first, as though
// typed ahead, and the real keyboard after them. The real keyboard is still
// looked at before each plan key, so that the break key works during the
// run; what else is typed there meanwhile is dropped, since it would fall
// into the middle of the plan's entries.

#include <deque>
#include <vector>

#include "console/key_source.h"
#include "plan/merge_plan.h"

namespace palverin {

// The keys an operator in a hurry would type for the plan: Esc at the
// printer prompt (no listing, so no note follows), each line's numbers at the
// base and duplicate prompts with the empty entry after them (none after a
// 19th duplicate), Esc at "READY FOR NEXT CONCATENATION. HIT ANY KEY...";
// then the empty base and Esc at the termination texts. Esc answers the key
// waits because, should a failure bring the base prompt back early, it only
// erases an empty entry there.
[[nodiscard]] std::vector<Key> planKeys(const std::vector<PlanLine>& lines);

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
