// The plan's text as it is written from plain lines, and an earlier plan as a
// review reads it back.

#include "plan/plan_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palverin {
namespace {

TEST(PlanText, WritesTitlesPassesKeptLinesAndMarkedOnes) {
  std::string out = "# header\n";
  // The title gets an empty line before it and a line end after it, so the header written above
  // needs no spacing of its own.
  writeTitle(out, "# Sure");
  // Texts as the index holds them: blanks to column 45, code page 437.
  writePasses(out, {{"00004", "00009"}, {"WELLS   ", "CL\x90MENT "}});
  writePasses(out, {{"00005"}, {"ALONE"}});  // a base alone: no pass
  writeAsWritten(out, "7 8  # as the operator left it");
  writeMarked(out, kRejectedMark, std::vector<std::string>{"00011", "00012"});
  EXPECT_EQ(out,
            "# header\n"
            "\n# Sure\n"
            "00004 00009  # WELLS | CL\u00c9MENT\n"
            "7 8  # as the operator left it\n"
            "# rejected 00011 00012\n");
}

TEST(PlanText, SplitsAGroupIntoPassesOfAtMost19DuplicatesWithTheSameBase) {
  PlanGroup group;
  // The numbers run from 100 to 139. The 39 duplicates fall into passes of 19, 19 and 1, each
  // opening with the base again.
  for (int i = 0; i < 40; ++i) {  // a base and 39 duplicates
    group.numbers.push_back(std::to_string(100 + i));
    group.texts.emplace_back("X");
  }
  std::string out;
  writePasses(out, group);
  std::vector<std::size_t> counts;
  // The written text is checked by reading it back, which pads 100 to 00100. No line is a title
  // here, so the callback says no to each.
  for (const EarlierLine& line : readEarlierPlan(out, [](std::string_view) { return false; }).lines) {
    EXPECT_EQ(line.numbers.front(), "00100") << line.text;
    // The base is the first number of a line, so it is taken off the count.
    counts.push_back(line.numbers.size() - 1);
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{19, 19, 1}));
}

TEST(PlanText, ReadsAnEarlierPlanAsAReviewResumesFromIt) {
  const EarlierPlan plan = readEarlierPlan(
      "\xEF\xBB\xBF# header\r\n#\n\n# Sure\n7 00008  # text\r\n\n# rejected 11 00012\n"
      "# not decided 5 6\n# a remark\nx y\n",
      [](std::string_view line) { return line == "# Sure"; });
  EXPECT_EQ(plan.byteOrderMark, "\xEF\xBB\xBF");
  EXPECT_EQ(plan.header, "# header\r\n#\n");
  struct Expected {
    std::vector<std::string> numbers;
    std::string text;
    LineKind kind;
  };
  // The header ends with the bare "#"; empty lines and the title the callback recognises leave no
  // entry. Numbers are padded to five characters, even x to 0000x, while the text stays as
  // written, including a CR but not the LF.
  const std::vector<Expected> expected = {
      {{"00007", "00008"}, "7 00008  # text\r", LineKind::merge},
      {{"00011", "00012"}, "# rejected 11 00012", LineKind::rejected},
      {{"00005", "00006"}, "# not decided 5 6", LineKind::notDecided},
      {{}, "# a remark", LineKind::other},
      {{"0000x", "0000y"}, "x y", LineKind::merge},
  };
  // Has to stop the test on a mismatch, because the loop indexes plan.lines by the expected size.
  ASSERT_EQ(plan.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(plan.lines[i].numbers, expected[i].numbers) << expected[i].text;
    EXPECT_EQ(plan.lines[i].text, expected[i].text);
    EXPECT_EQ(plan.lines[i].kind, expected[i].kind) << expected[i].text;
  }
}

}  // namespace
}  // namespace palverin
