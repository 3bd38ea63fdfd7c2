/*
 * Takes a plan's text through its check and then a dry run or the real run. For a real run the
 * journal is read before and after, and the passes that were added become the summary. The order
 * matters: the check and the journal's refusal come before `run` is called, and those early
 * returns leave `ran` false.
 */
#include "commands/plan_run.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "commands/plan_commands.h"
#include "commands/plan_preview.h"
#include "commands/plan_summary.h"
#include "driver/fatal_report.h"
#include "driver/plan_keys.h"
#include "driver/plan_outcome.h"
#include "files/file_table.h"
#include "journal/journal_commands.h"

namespace palverin {

PlanRunReport runPlanText(std::string_view planName, std::string_view text, bool dryRun, HostFiles& host,
                          const RunWithKeys& run) {
  // Declared outside the block so that the plan outlives the file table, which is gone before the
  // journal is read and the run starts.
  std::optional<CheckedPlan> plan;
  {
    FileTable files(host);
    // A dry run leaves before the journal is asked, so a journal that refuses passes does not stop
    // it.
    if (dryRun) return {previewPlan(files, host, planName, text)};
    auto checked = checkPlanFile(files, planName, text);
    if (!checked) return {checked.error()};
    plan = std::move(*checked);
  }
  // A journal the passes may not add to refuses the plan before anything changes.
  if (auto refused = journalRefused(host, plan->prefix)) return {*refused};
  // A failure to read the passes does not stop the run; it only costs the summary, which needs
  // both readings.
  const auto before = journalPasses(host, plan->prefix);
  const std::vector<Key> keys = planKeys(plan->lines);
  std::vector<PassOutcome> outcomes;
  const int status = run(keys, outcomes);
  PlanRunReport done{{planRunStatus(status, outcomes), "", passesNotDone(planName, plan->lines, outcomes)}, true};
  // One changed under the run by another program: the passes it refused say why.
  if (done.report.status != kExitSuccess) {
    if (auto refused = journalRefused(host, plan->prefix, "the plan's passes from then on were not done"))
      done.report.err += refused->err;
  }
  const auto after = journalPasses(host, plan->prefix);
  if (before && after) {
    // With 7 passes before and 9 after, the last 2 are new. The minimum keeps the start inside
    // `after` if the journal has become shorter: 7 before and 5 after give none.
    const auto firstNew = static_cast<std::ptrdiff_t>(std::min(before->size(), after->size()));
    const std::vector<PassEntry> added(after->begin() + firstNew, after->end());
    done.report.err += planRunSummary(planName, plan->lines, outcomes, added, status);
  }
  return done;
}

}  // namespace palverin
