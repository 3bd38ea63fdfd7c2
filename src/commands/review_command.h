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
#include "plan/plan_store.h"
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

// Where the review writes its plan: in the place of `place`'s plan.
[[nodiscard]] PlanTarget planTarget(PlanPlace& place);

// How a review ended, for standard error once the screen is gone, and its status.
[[nodiscard]] CommandReport reviewEndReport(ReviewEnding ending, const suggest::Review& review,
                                            const PlanTarget& target);

}  // namespace palverin
