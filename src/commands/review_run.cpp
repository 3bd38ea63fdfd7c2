/*
 * Takes one review from reading to report. All reading comes before the terminal is opened, so a
 * failure there is told without a screen, and the report is made after finish().
 */
#include "commands/review_run.h"

#include <utility>

#include "commands/review_command.h"
#include "commands/review_screen.h"
#include "common/escaped_text.h"
#include "common/failure_note.h"

namespace palverin {

std::optional<CommandReport> reviewPlan(FileTable& files, const PlanPlaceFor& placeFor, ReviewTerminal& terminal) {
  auto input = readReviewInput(files);
  if (!input) return input.error();
  // Only the groups are moved out; the index and prefix in `input` are used again below.
  suggest::Review review(input->index, std::move(input->groups));
  const std::unique_ptr<PlanPlace> place = placeFor(input->prefix);
  const PlanTarget target = planTarget(*place);
  const auto earlier = readPlanText(*place);
  if (!earlier) return CommandReport{1, "", failureLine(escapedBytes(target.shownName), earlier.error())};
  // Without an earlier plan the review starts from the suggestions alone.
  if (*earlier) review.resume(earlierPlan(**earlier));

  if (!terminal.open()) return std::nullopt;
  MemberFiles members(files, input->prefix, input->index);
  const ReviewEnding ending = runReview(review, members, terminal.keys(), terminal.renderer(), target);
  terminal.finish();
  return reviewEndReport(ending, review, target);
}

}  // namespace palverin
