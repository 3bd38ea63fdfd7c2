// The lines a plan run leaves on standard error.

#include "commands/plan_summary.h"

#include <gtest/gtest.h>

namespace palverin {
namespace {

// The recorded length is that of the base after the append, so the bytes moved are the length less
// baseLength: pass(4, 3, 30) holds 130 over 100. With ended false it stands for a pass that was
// cut short.
PassEntry pass(std::uint32_t number, std::uint64_t lines, std::uint64_t bytes, bool ended = true) {
  PassEntry entry;
  entry.number = number;
  entry.baseLength = 100;
  entry.appended.push_back({.position = 1, .length = 100 + bytes, .lines = lines});
  entry.ended = ended;
  return entry;
}

// What a refused pass leaves when its PASS record was already on the disk.
PassEntry withdrawn(std::uint32_t number) {
  PassEntry entry;
  entry.number = number;
  // Undone and with nothing appended, it adds nothing to the totals: the fifth case sums 1 + 2 + 1
  // lines and 10 + 20 + 5 bytes.
  entry.undone = true;
  return entry;
}

// A default outcome is a success. With a failure, the second field tells a pass refused as a whole
// (true) from one that stopped on the way (false).
const PassOutcome kDone{};
const PassOutcome kRefused{FailureKind::PathFileAccessError, true, {}};
const PassOutcome kCutShort{FailureKind::DiskFull, false, {}};

TEST(PlanSummary, SaysWhatWasDoneWhatWasNotAndWhy) {
  const std::vector<PlanLine> lines = parsePlan("# plan\n101 102\n103 104\n105 106\n107 108\n");
  struct Case {
    std::vector<PassOutcome> outcomes;
    std::vector<PassEntry> passes;
    // When there are fewer outcomes than plan lines, the status tells why: 0 reads as a break, 1
    // as a failure.
    int status;
    std::string expected;
  };
  // The target of --undo --to is the number before the plan's first pass: passes 4 to 7 give 3,
  // and a plan that began at pass 1 gives 0.
  const Case cases[] = {
      {{kDone, kDone, kDone, kDone},
       {pass(4, 3, 30), pass(5, 1, 1), pass(6, 0, 0), pass(7, 2, 20)},
       0,
       "palverin: P: 4 of 4 lines done (passes 4 to 7), 6 lines and 51 bytes moved\n"
       "palverin: P: to take back one pass: palverin --undo N; all of them: palverin --undo --to 3\n"},
      {{kDone},
       {pass(1, 1, 10)},
       0,
       "palverin: P: 1 of 4 lines done (pass 1), 1 line and 10 bytes moved\n"
       "palverin: P: lines 3, 4 and 5 not done: the run was ended by a break before them\n"
       "palverin: P: to take it back: palverin --undo 1\n"},
      {{kDone, kDone, kCutShort},
       {pass(1, 1, 10), pass(2, 0, 0), pass(3, 5, 50, false)},
       1,
       "palverin: P: 2 of 4 lines done (passes 1 to 3), 6 lines and 60 bytes moved\n"
       "palverin: P: line 4 (pass 3) was cut short\n"
       "palverin: P: line 5 not done: the run ended on a failure before it\n"
       "palverin: P: to take back one pass: palverin --undo N; all of them: palverin --undo --to 0\n"},
      // A break in the middle of the third pass: no outcome for it.
      {{kDone, kDone},
       {pass(1, 1, 10), pass(2, 0, 0), pass(3, 5, 50, false)},
       0,
       "palverin: P: 2 of 4 lines done (passes 1 to 3), 6 lines and 60 bytes moved\n"
       "palverin: P: line 4 (pass 3) was cut short\n"
       "palverin: P: line 5 not done: the run was ended by a break before it\n"
       "palverin: P: to take back one pass: palverin --undo N; all of them: palverin --undo --to 0\n"},
      // The second line refused after its PASS record was synced: withdrawn, not counted.
      {{kDone, kRefused, kDone, kDone},
       {pass(1, 1, 10), withdrawn(2), pass(3, 2, 20), pass(4, 1, 5)},
       0,
       "palverin: P: 3 of 4 lines done (passes 1 to 4), 4 lines and 35 bytes moved\n"
       "palverin: P: to take back one pass: palverin --undo N; all of them: palverin --undo --to 0\n"},
      {{}, {}, 1,
       "palverin: P: 0 of 4 lines done, 0 lines and 0 bytes moved\n"
       "palverin: P: lines 2, 3, 4 and 5 not done: the run ended on a failure before them\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(planRunSummary("P", lines, c.outcomes, c.passes, c.status), c.expected) << c.passes.size() << " passes";
}

}  // namespace
}  // namespace palverin
