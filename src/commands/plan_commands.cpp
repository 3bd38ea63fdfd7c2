/*
 * Reads the ledger prefix, then the index that the prefix names, and either writes a plan of
 * suggested merges or checks a given one. checkPlanFile does the checking and hands back prefix,
 * index and parsed lines together; preparePlanRun reduces that to the keys. A failure on the way
 * comes back as a finished CommandReport, so callers can return it as it stands.
 */
#include "commands/plan_commands.h"

#include "common/escaped_text.h"
#include "common/text.h"
#include "ledger/ledger_files.h"
#include "driver/plan_keys.h"
#include "ledger/index_entries.h"
#include "ledger/ledger_prefix.h"
#include "plan/merge_plan.h"
#include "suggest/plan_writer.h"
#include "suggest/suggestions.h"

namespace palverin {
namespace {

}  // namespace

std::string indexUnreadable(std::string_view file, FailureKind kind) {
  return concat("palverin: ", file, ": the ledger index cannot be read: ", failureMessage(kind), "\n");
}

CommandReport suggestMerges(FileTable& files) {
  Result<std::string> prefix = readPrefixLeavingFiles(files);
  // An unreadable prefix or index gives status 1 here, while checkPlanFile gives kExitBadPlan (2)
  // for the same failure.
  if (!prefix) return {1, "", indexUnreadable(kConfigurationFile, prefix.error())};
  auto index = readIndexEntries(files, *prefix);
  if (!index) return {1, "", indexUnreadable(indexFileName(*prefix), index.error())};
  return {0, suggest::writePlan(*index, suggest::suggest(*index, plannableNumber)), ""};
}

std::expected<CheckedPlan, CommandReport> checkPlanFile(FileTable& files, std::string_view planName,
                                                        std::string_view planText) {
  CheckedPlan plan;
  Result<std::string> prefix = readPrefixLeavingFiles(files);
  if (!prefix)
    return std::unexpected(CommandReport{kExitBadPlan, "", indexUnreadable(kConfigurationFile, prefix.error())});
  // The prefix must be in place before the next steps: it selects the index file, and parsePlan
  // needs it too.
  plan.prefix = std::move(*prefix);
  auto index = readIndexEntries(files, plan.prefix);
  if (!index)
    return std::unexpected(CommandReport{kExitBadPlan, "", indexUnreadable(indexFileName(plan.prefix), index.error())});
  plan.index = std::move(*index);
  plan.lines = parsePlan(planText, plan.prefix);
  // The error text doubles as the verdict: the plan passes only if `err` is still empty at the
  // end. A further check must therefore add text for what it finds, or its finding is lost.
  CommandReport report{kExitBadPlan, "", ""};
  if (plan.lines.empty()) report.err = "palverin: " + std::string(planName) + ": the plan has no merge line\n";
  // A problem quotes the plan's bytes: escaped, so that none reaches the terminal raw.
  for (const PlanProblem& problem : checkPlan(plan.lines, plan.index))
    report.err += std::string(planName) + ":" + std::to_string(problem.lineNumber) + ": " +
                  escapedBytes(problem.message) + "\n";
  if (!report.err.empty()) return std::unexpected(report);
  return plan;
}

std::expected<std::vector<Key>, CommandReport> preparePlanRun(FileTable& files, std::string_view planName,
                                                              std::string_view planText) {
  auto plan = checkPlanFile(files, planName, planText);
  if (!plan) return std::unexpected(plan.error());
  // Only the keys leave this function; the prefix and index that checkPlanFile read are dropped
  // with `plan`.
  return planKeys(plan->lines);
}

}  // namespace palverin
