#pragma once
// What a plan run did, for standard error once the screen is gone: the
// passes done, what they moved, the plan's lines not done and why, and how to
// take the passes back.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "driver/run.h"
#include "files/host_files.h"
#include "journal/pass_log.h"
#include "plan/merge_plan.h"

namespace palverin {

// The passes of the ledger directory's journal, oldest first (none without one).
[[nodiscard]] Result<std::vector<PassEntry>> journalPasses(HostFiles& host, std::string_view prefix);

// `outcomes` are the run's, one for each plan line whose pass took its
// numbers; `added` the passes the run added to the journal, oldest first;
// `status` is the run's exit status.
[[nodiscard]] std::string planRunSummary(std::string_view planName, const std::vector<PlanLine>& lines,
                                         const std::vector<PassOutcome>& outcomes,
                                         const std::vector<PassEntry>& added, int status);

}  // namespace palverin
