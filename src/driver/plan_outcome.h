#pragma once
// After a plan run, once the terminal is back: one line on standard error for
// each plan line whose pass was refused or cut short.

#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "plan/merge_plan.h"

namespace palverin {

// "palverin: FILE:LINE: the pass was not done: reason\n" for each such pass;
// `outcomes` are the passes in the order of the plan's lines.
[[nodiscard]] std::string passesNotDone(std::string_view shownName, const std::vector<PlanLine>& lines,
                                        const std::vector<PassOutcome>& outcomes);

// A run whose status would say success, with a pass not done, ends with 1.
[[nodiscard]] int planRunStatus(int status, const std::vector<PassOutcome>& outcomes);

}  // namespace palverin
