/*
 * Supplies the pieces a review needs before and after the screen is up: the index with its
 * suggested groups, an earlier plan's text read back, a target to write to, and the closing
 * report. Reading goes in a fixed order, since the prefix gives the index file its name and the
 * index yields the suggestions; the first failure ends it with status 1.
 */
#include "commands/review_command.h"

#include "commands/plan_commands.h"
#include "common/escaped_text.h"
#include "ledger/ledger_files.h"
#include "ledger/ledger_prefix.h"
#include "plan/merge_plan.h"

namespace palverin {

std::expected<ReviewInput, CommandReport> readReviewInput(FileTable& files) {
  ReviewInput input;
  Result<std::string> prefix = readPrefixLeavingFiles(files);
  if (!prefix) return std::unexpected(CommandReport{1, "", indexUnreadable(kConfigurationFile, prefix.error())});
  input.prefix = std::move(*prefix);
  Result<std::vector<IndexEntry>> index = readIndexEntries(files, input.prefix);
  if (!index)
    return std::unexpected(CommandReport{1, "", indexUnreadable(indexFileName(input.prefix), index.error())});
  input.index = std::move(*index);
  input.groups = suggest::suggestGroups(input.index, plannableNumber);
  return input;
}

EarlierPlan earlierPlan(std::string_view planText) { return readEarlierPlan(planText, suggest::isReviewTitle); }

PlanTarget planTarget(PlanPlace& place) {
  // The lambdas hold `place` by reference, so the target must not be used once the place is gone.
  return PlanTarget{.shownName = place.shownName(),
                    .exists = [&place] { return place.planExists(); },
                    .write = [&place](std::string_view text) { return replacePlanText(place, text); }};
}

namespace {

// The plan's name as a word a shell takes as it stands.
std::string shellWord(const std::string& name) {
  const bool plain = !name.empty() && std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("._/+-:@%,=").find(c) != std::string_view::npos;
  });
  // A leading dash would be taken for an option: -x becomes ./-x. The two characters added are
  // plain ones, so `plain`, worked out on the name, still holds for the path.
  std::string path = name.starts_with('-') ? "./" + name : name;
  if (plain) return path;
  std::string quoted = "'";
  // Within single quotes a shell reads all but the quote itself literally, so a quote closes the
  // word, stands escaped and opens it again: it's becomes 'it'\''s'. An empty name comes out as
  // ''.
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

CommandReport reviewEndReport(ReviewEnding ending, const suggest::Review& review, const PlanTarget& target) {
  const std::size_t accepted = review.count(suggest::Decision::accepted);
  std::string counts = std::to_string(accepted) + " accepted";
  // The number of lines is told only where it differs from the groups accepted, as in "3 accepted
  // in 2 lines".
  if (review.mergeLines() != accepted) counts += " in " + std::to_string(review.mergeLines()) + " lines";
  counts += ", " + std::to_string(review.count(suggest::Decision::rejected)) + " rejected, " +
            std::to_string(review.count(suggest::Decision::open)) + " not decided";
  if (const std::size_t kept = review.keptLines(); kept > 0)
    counts += ", " + std::to_string(kept) + (kept == 1 ? " line" : " lines") + " of yours kept";
  switch (ending) {
    case ReviewEnding::written:
      return {0, "",
              "palverin: wrote the plan " + escapedBytes(target.shownName) + " (" + counts + ");" +
                  " see what it would do: palverin --plan " + escapedBytes(shellWord(target.shownName)) +
                  " --dry-run\n"};
    case ReviewEnding::left:
      return {0, "", "palverin: left the review; nothing was written\n"};
    case ReviewEnding::broken:
      return {0, "", "palverin: the review was ended by a break; nothing was written\n"};
    case ReviewEnding::terminated:
      break;
  }
  return {1, "", "palverin: the review was ended by a signal; nothing was written\n"};
}

}  // namespace palverin
