// The lines a plan run leaves on standard error.

#include "driver/plan_summary.h"

#include <gtest/gtest.h>

namespace palverin {
namespace {

// The appended length is that of the base after the append, not the amount added: with a base of
// 100, 30 bytes moved are recorded as 130.
PassEntry pass(std::uint32_t number, std::uint64_t lines, std::uint64_t bytes, bool ended = true) {
  PassEntry entry;
  entry.number = number;
  entry.baseLength = 100;
  entry.appended.push_back({.position = 1, .length = 100 + bytes, .lines = lines});
  entry.ended = ended;
  return entry;
}

TEST(PlanSummary, SaysWhatWasDoneWhatWasNotAndWhy) {
  const std::vector<PlanLine> lines = parsePlan("# plan\n101 102\n103 104\n105 106\n107 108\n");
  struct Case {
    std::vector<PassEntry> passes;
    int status;
    std::string expected;
  };
  // The undo target is the number before the run's first pass: 3 for passes 4 to 7. A pass cut
  // short is not counted as done, yet its 50 bytes are in the total of 60. Status 0 with lines
  // left over means a break, 1 a failure. Without passes no undo is offered.
  const Case cases[] = {
      {{pass(4, 3, 30), pass(5, 1, 1), pass(6, 0, 0), pass(7, 2, 20)},
       0,
       "palverin: P: 4 of 4 lines done (passes 4 to 7), 6 lines and 51 bytes moved\n"
       "palverin: P: to take back one pass: palverin --undo N; all of them: palverin --undo --to 3\n"},
      {{pass(1, 1, 10)},
       0,
       "palverin: P: 1 of 4 lines done (pass 1), 1 line and 10 bytes moved\n"
       "palverin: P: lines 3, 4 and 5 not done: the run was ended by a break before them\n"
       "palverin: P: to take back one pass: palverin --undo N; all of them: palverin --undo --to 0\n"},
      {{pass(1, 1, 10), pass(2, 0, 0), pass(3, 5, 50, false)},
       1,
       "palverin: P: 2 of 4 lines done (passes 1 to 3), 6 lines and 60 bytes moved\n"
       "palverin: P: line 4 (pass 3) was cut short\n"
       "palverin: P: line 5 not done: the run ended on a failure before it\n"
       "palverin: P: to take back one pass: palverin --undo N; all of them: palverin --undo --to 0\n"},
      {{}, 1,
       "palverin: P: 0 of 4 lines done, 0 lines and 0 bytes moved\n"
       "palverin: P: lines 2, 3, 4 and 5 not done: the run ended on a failure before them\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(planRunSummary("P", lines, c.passes, c.status), c.expected) << c.passes.size() << " passes";
}

}  // namespace
}  // namespace palverin
