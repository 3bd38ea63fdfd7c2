#pragma once
// The instruction block and the entry of one merge pass's numbers.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "console/console.h"
#include "console/step.h"

namespace palverin {

// One pass's numbers, each exactly as typed.
struct MergeRequest {
  std::string base;                     // never empty
  std::vector<std::string> duplicates;  // 0 to kMaxDuplicates, in order of entry
};

// Clears the screen, shows the six instruction lines on rows 1 to 6 and makes
// rows 7 to 23 the text window.
[[nodiscard]] Result<void> showInstructionBlock(Console& console);

// The base prompt (step P2) and the duplicate prompts (step P3). No value
// (nullopt) is the quit indication: the base entry was empty.
[[nodiscard]] Result<std::optional<MergeRequest>> collectMergeRequest(Console& console,
                                                                      StepTrail& steps);

}  // namespace palverin
