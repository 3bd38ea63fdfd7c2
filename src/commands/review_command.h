#pragma once
// palverin --review [FILE]: the pieces around the review screen: the
// suggestions and the earlier plan read, where the plan goes.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/review_screen.h"
#include "common/command_report.h"
#include "files/file_table.h"
#include "files/host_files.h"
#include "suggest/review.h"

namespace palverin {

// What a review starts from: the index and its suggestions.
struct ReviewInput {
  std::string prefix;
  std::vector<IndexEntry> index;
  std::vector<suggest::Group> groups;
};
[[nodiscard]] std::expected<ReviewInput, CommandReport> readReviewInput(FileTable& files);

// An earlier plan as a review reads it back: its header, the lines that may
// decide a group (merge lines, "# rejected" and "# not decided" comments)
// and every other line the person wrote, each as it stood.
[[nodiscard]] EarlierPlan earlierPlan(std::string_view planText);

// LEDGER.PLN in the ledger directory, through the host's DOS names; written
// through LEDGER.PL$ and a rename, so that a crash never leaves half a plan.
[[nodiscard]] PlanTarget ledgerPlanTarget(HostFiles& host, std::string_view prefix);

// The plan's text as it stands at `target`, if there is one, or why it
// cannot be had (for "palverin: FILE: reason").
using PlanRead = std::expected<std::optional<std::string>, std::string>;
using PlanReader = std::function<PlanRead()>;
// LEDGER.PLN read as --plan reads a plan: a regular file of at most
// `sizeLimit` bytes (a FIFO there could feed the review without end).
[[nodiscard]] PlanReader ledgerPlanReader(HostFiles& host, std::string_view prefix, std::uint64_t sizeLimit);

// How a review ended, for standard error once the screen is gone, and its status.
[[nodiscard]] CommandReport reviewEndReport(ReviewEnding ending, const suggest::Review& review,
                                            const PlanTarget& target);

}  // namespace palverin
