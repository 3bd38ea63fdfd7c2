#pragma once
// The two commands around merge plans: palverin --suggest writes one,
// palverin --plan FILE checks one and hands the run its keys.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_report.h"
#include "console/key.h"
#include "files/file_table.h"
#include "ledger/index_entries.h"
#include "plan/merge_plan.h"

namespace palverin {

inline constexpr int kExitBadPlan = 2;

// Reads LEDGER.DAT (if there is one) and the index, changes no file, and
// reports the plan of suggested merges.
// "palverin: FILE: the ledger index cannot be read: reason": FILE is LEDGER.DAT
// when the prefix could not be read, else the index itself.
[[nodiscard]] std::string indexUnreadable(std::string_view file, FailureKind kind);
[[nodiscard]] CommandReport suggestMerges(FileTable& files);

// A plan that passed every check, with the index it was checked against.
struct CheckedPlan {
  std::string prefix;
  std::vector<IndexEntry> index;
  std::vector<PlanLine> lines;
};

// Checks the plan `planText` (read from `planName`) against the index without
// changing any file: the plan, or every problem with its line number (status 2).
[[nodiscard]] std::expected<CheckedPlan, CommandReport> checkPlanFile(FileTable& files, std::string_view planName,
                                                                      std::string_view planText);

// Checks the plan `planText` (read from `planName`) against the index without
// changing any file: the keys of the run, or every problem with its line
// number (status 2).
[[nodiscard]] std::expected<std::vector<Key>, CommandReport> preparePlanRun(FileTable& files,
                                                                             std::string_view planName,
                                                                             std::string_view planText);

}  // namespace palverin
