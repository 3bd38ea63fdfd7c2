#include "driver/plan_keys.h"

namespace palverin {

void PlanKeySource::lookAtKeyboard() {
  // A failure here (redirected input at its end) matters only once the plan
  // has run out and the keyboard answers itself.
  (void)keyboard_.pollKey();
}

Key PlanKeySource::takePlanKey() {
  const Key key = planKeys_.front();
  planKeys_.pop_front();
  return key;
}

Result<Key> PlanKeySource::nextKey(bool stopOnBreak) {
  if (planKeys_.empty()) return keyboard_.nextKey(stopOnBreak);
  lookAtKeyboard();
  if (terminationRequested() || (stopOnBreak && breakPending())) return fail(FailureKind::BreakRequested);
  return takePlanKey();
}

Result<std::optional<Key>> PlanKeySource::pollKey() {
  if (planKeys_.empty()) return keyboard_.pollKey();
  lookAtKeyboard();
  return std::optional<Key>{takePlanKey()};
}

void PlanKeySource::discardTypeAhead() {
  planKeys_.clear();
  keyboard_.discardTypeAhead();
}

}  // namespace palverin
