// How each pass of a run ended, as a plan run tells it line by line: a pass
// refused at its openings, one cut short, and one done.

#include "driver/plan_outcome.h"

#include <gtest/gtest.h>

#include "driver/plan_keys.h"
#include "driver/run_fixture.h"
#include "journal/pass_journal.h"

namespace palverin {
namespace {

using testing::HostCall;
using testing::RunRig;

// The fault is applied after the files are written and before the run. expected has one entry for
// each pass that began, so it can be shorter than the plan; an empty entry is a pass that was
// done.
struct OutcomeCase {
  const char* name;
  std::function<void(RunRig&)> fault;
  std::vector<PassOutcome> expected;
  std::string said;  // the lines for the plan "P" of two lines, 2 and 4
};

TEST(PlanOutcome, EachPassThatTookItsNumbersIsToldAsItEnded) {
  // A pass refused at its openings lets the run go on to the next line, so two outcomes are
  // expected. One cut short ends the run, leaving a single outcome and the advice to undo.
  const OutcomeCase kCases[] = {
      {"both done", [](RunRig&) {}, {{}, {}}, ""},
      {"the first refused at the base's opening",
       [](RunRig& r) { r.dir.makeDirectory("LED00123.DAT"); },
       {{FailureKind::PathFileAccessError, true, {}}, {}},
       "palverin: P:2: the pass was not done: Path/File access error\n"},
      {"the first cut short at its blanking",
       [](RunRig& r) { r.host.failFor(HostCall::WriteAt, "C:LEDGER.NDX", FailureKind::DiskFull); },
       {{FailureKind::DiskFull, false, {}}},
       "palverin: P:2: the pass was not done: Disk full (cut short; palverin --undo takes back what it did)\n"},
  };
  for (const OutcomeCase& c : kCases) {
    RunRig rig;
    rig.write("LED00456.DAT", "FOUR\r\n");
    rig.write("LED00790.DAT", "BASE\r\n");
    const std::vector<PlanLine> lines = parsePlan("# plan\n123 456\n\n790 789\n");
    const std::vector<Key> keys = planKeys(lines);
    for (const Key& key : keys) rig.script().type(std::string(1, static_cast<char>(key.code)));
    c.fault(rig);
    std::vector<PassOutcome> outcomes;
    PassJournal journal(rig.host);
    const int status = runProgram(RunDevices{rig.console, rig.files, rig.commands, rig.printer, rig.out, journal,
                                             nullptr, &outcomes});
    // This must stop the test on a mismatch, as the loop below indexes both lists together.
    ASSERT_EQ(outcomes.size(), c.expected.size()) << c.name << "\n" << rig.screen();
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      EXPECT_EQ(outcomes[i].failure, c.expected[i].failure) << c.name << ", pass " << i + 1;
      EXPECT_EQ(outcomes[i].refused, c.expected[i].refused) << c.name << ", pass " << i + 1;
    }
    EXPECT_EQ(passesNotDone("P", lines, outcomes), c.said) << c.name;
    // One pass not done is enough for status 1, even when the pass after it succeeded.
    EXPECT_EQ(planRunStatus(status, outcomes), c.said.empty() ? 0 : 1) << c.name;
  }
}

}  // namespace
}  // namespace palverin
