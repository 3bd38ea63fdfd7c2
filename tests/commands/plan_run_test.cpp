// palverin --plan FILE around the run: a journal that is not the program's to
// change refuses the plan before the run starts, and one changed under the
// run by another program is named after the passes it refused.

#include "commands/plan_run.h"

#include <gtest/gtest.h>

#include "journal/journal_file.h"
#include "journal/journal_rig.h"

namespace palverin {
namespace {

using testing::JournalRig;

const std::string kForeignLine = formatRecord({"JOURNAL", {"ledgerfix", "2"}});
constexpr const char* kForeign = "palverin: LEDGER.JNL:1: written by ledgerfix, not by palverin; ";
constexpr const char* kAdvice =
    "palverin: move LEDGER.JNL aside by hand (rename it) to start a new journal; the passes it records cannot be "
    "undone without it\n";

TEST(PlanRun, AJournalNotOursRefusesThePlanBeforeTheRun) {
  JournalRig rig;
  rig.write("LEDGER.JNL", kForeignLine);
  bool ran = false;
  const PlanRunReport done = runPlanText("plan.txt", "123 456\n", false, rig.dir.host(), [&](const auto&, auto&) {
    ran = true;
    return 0;
  });
  EXPECT_FALSE(ran);
  EXPECT_EQ(done.report.status, 1);
  EXPECT_EQ(done.report.err, std::string(kForeign) + "nothing was changed\n" + kAdvice);
  EXPECT_EQ(rig.read("LEDGER.JNL"), kForeignLine);
}

TEST(PlanRun, AJournalMadeForeignUnderTheRunIsNamedAfterThePassesItRefused) {
  JournalRig rig;
  const PlanRunReport done = runPlanText(
      "plan.txt", "123 456\n123 789\n", false, rig.dir.host(),
      [&](const auto&, std::vector<PassOutcome>& outcomes) {
        // The first pass done, then another program takes the journal over.
        outcomes.push_back({});
        rig.write("LEDGER.JNL", kForeignLine);
        outcomes.push_back({.failure = FailureKind::DiskMediaError, .refused = true, .note = {}});
        return 0;
      });
  EXPECT_EQ(done.report.status, 1);
  const std::string& err = done.report.err;
  const std::string expected = "palverin: plan.txt:2: the pass was not done: Disk-media error\n" +
                               std::string(kForeign) + "the plan's passes from then on were not done\n" + kAdvice;
  EXPECT_TRUE(err.starts_with(expected)) << err;
}

}  // namespace
}  // namespace palverin
