/*
 * Turns the pass outcomes of a plan run into text for the operator and into an exit status,
 * matching outcome i to plan line i by position alone.
 */
#include "driver/plan_outcome.h"

#include <algorithm>

#include "driver/fatal_report.h"

namespace palverin {

std::string passesNotDone(std::string_view shownName, const std::vector<PlanLine>& lines,
                          const std::vector<PassOutcome>& outcomes) {
  std::string text;
  // The shorter list sets the end: a run stopped early leaves fewer outcomes than lines, and the
  // lines without one get no text.
  for (std::size_t i = 0; i < outcomes.size() && i < lines.size(); ++i) {
    if (!outcomes[i].failure) continue;
    text += "palverin: " + std::string(shownName) + ":" + std::to_string(lines[i].lineNumber) +
            ": the pass was not done: " + std::string(failureMessage(*outcomes[i].failure));
    if (const auto& note = outcomes[i].note) text += " (" + note->what + ": " + note->why + ")";
    if (!outcomes[i].refused) text += " (cut short; palverin --undo takes back what it did)";
    text += '\n';
  }
  return text;
}

int planRunStatus(int status, const std::vector<PassOutcome>& outcomes) {
  const bool notDone = std::ranges::any_of(outcomes, [](const PassOutcome& o) { return o.failure.has_value(); });
  // Only a success is replaced, so a status that already reports something else passes unchanged.
  return status == kExitSuccess && notDone ? kExitFailure : status;
}

}  // namespace palverin
