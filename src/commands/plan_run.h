#pragma once
// palverin --plan FILE and --redo N once the plan's text is in hand: the plan
// checked whole before the terminal is set up or any file touched, a dry run
// that only reads the files and reports, or the run with the plan's keys and,
// once the screen is gone, what it did.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_report.h"
#include "console/key.h"
#include "driver/run.h"
#include "files/host_files.h"

namespace palverin {

// The program's run, started by the wiring with the plan's keys: its status,
// and how each pass went.
using RunWithKeys = std::function<int(const std::vector<Key>& keys, std::vector<PassOutcome>& outcomes)>;

struct PlanRunReport {
  CommandReport report;  // after a run, only standard error's lines and the status
  bool ran = false;      // the run was started: nothing for standard output
};

[[nodiscard]] PlanRunReport runPlanText(std::string_view planName, std::string_view text, bool dryRun,
                                        HostFiles& host, const RunWithKeys& run);

}  // namespace palverin
