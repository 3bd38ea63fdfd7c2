#pragma once
// The instruction block and the entry of one merge pass's numbers.

#include <optional>

#include "common/failure.h"
#include "console/console.h"
#include "console/step.h"
#include "merge/ledger_number.h"

namespace palverin {

// Clears the screen, shows the six instruction lines on rows 1 to 6 and makes
// rows 7 to 23 the text window.
[[nodiscard]] Result<void> showInstructionBlock(Console& console);

// The base prompt (step P2) and the duplicate prompts (step P3). No value
// (nullopt) is the quit indication: the base entry was empty.
[[nodiscard]] Result<std::optional<MergeRequest>> collectMergeRequest(Console& console,
                                                                      StepTrail& steps);

}  // namespace palverin
