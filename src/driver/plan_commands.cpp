/*
 * Prepares what the suggest and plan commands answer, returning texts and exit status in a
 * CommandReport instead of printing them. Both commands read the ledger index first and stop with
 * a message when that fails. A plan is turned into keys only after its lines have been checked
 * against the index.
 */
#include "driver/plan_commands.h"

#include "driver/merge_plan.h"
#include "ledger/ledger_prefix.h"
#include "suggest/index_entries.h"
#include "suggest/plan_writer.h"
#include "suggest/suggestions.h"

namespace palverin {
namespace {

// The index of the directory LEDGER.DAT names, read without changing a file.
Result<std::vector<suggest::IndexEntry>> readIndex(FileTable& files) {
  PALVERIN_TRY_ASSIGN(const std::string prefix, readPrefixLeavingFiles(files));
  return suggest::readIndexEntries(files, prefix);
}

std::string cannotRead(FailureKind kind) {
  return "palverin: the ledger index cannot be read: " + std::string(failureMessage(kind)) + "\n";
}

}  // namespace

CommandReport suggestMerges(FileTable& files) {
  auto index = readIndex(files);
  if (!index) return {1, "", cannotRead(index.error())};
  return {0, suggest::writePlan(*index, suggest::suggest(*index, plannableNumber)), ""};
}

std::expected<std::vector<Key>, CommandReport> preparePlanRun(FileTable& files, std::string_view planName,
                                                              std::string_view planText) {
  auto index = readIndex(files);
  if (!index) return std::unexpected(CommandReport{kExitBadPlan, "", cannotRead(index.error())});
  const std::vector<PlanLine> lines = parsePlan(planText);
  CommandReport report{kExitBadPlan, "", ""};
  if (lines.empty()) report.err = "palverin: " + std::string(planName) + ": the plan has no merge line\n";
  // Every problem found adds its own "name:line: message", so one run shows them together. An
  // `err` that is still empty is what marks the plan as accepted.
  for (const PlanProblem& problem : checkPlan(lines, *index))
    report.err += std::string(planName) + ":" + std::to_string(problem.lineNumber) + ": " + problem.message + "\n";
  if (!report.err.empty()) return std::unexpected(report);
  return planKeys(lines);
}

}  // namespace palverin
