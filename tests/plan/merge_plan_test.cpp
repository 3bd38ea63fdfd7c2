// Reading a merge plan and checking it against the index.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "plan/merge_plan.h"

namespace palverin {
namespace {

TEST(MergePlan, ReadsNumbersUpToTheCommentAndSkipsEmptyLines) {
  const auto lines = parsePlan("# header\n\n  101\t123  456  # ACME | ACME\r\n107 12#3 #x\n#\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].lineNumber, 3);
  EXPECT_EQ(lines[0].base, "101");
  EXPECT_EQ(lines[0].duplicates, (std::vector<std::string>{"123", "456"}));
  EXPECT_EQ(lines[1].lineNumber, 4);
  EXPECT_EQ(lines[1].duplicates, (std::vector<std::string>{"12#3"}));
  // A byte-order mark is skipped only at the very start.
  const auto marked = parsePlan("\xEF\xBB\xBF" "101 123\n\xEF\xBB\xBF" "107\n");
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_EQ(marked[0].base, "101");
  EXPECT_EQ(marked[1].base, "\xEF\xBB\xBF" "107");
}

TEST(MergePlan, ChecksNumbersAsTheRunWouldTypeThem) {
  std::vector<IndexEntry> index = {{"00101", ""}, {"0012a", ""}, {"00000", ""}};
  EXPECT_TRUE(checkPlan(parsePlan("101 12a\n"), index).empty());
  const auto problems = checkPlan(parsePlan("101 12A\n\n0 101\n"), index);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].lineNumber, 1) << "case matters as in the index scan";
  EXPECT_EQ(problems[1].lineNumber, 3);
  EXPECT_EQ(problems[1].message, "101 is the base of line 1");
  EXPECT_TRUE(plannableNumber("00101"));
  EXPECT_FALSE(plannableNumber("00000"));
  EXPECT_FALSE(plannableNumber("A0101"));  // reads as 0: it would end the list of duplicates
  EXPECT_FALSE(plannableNumber("001 1"));
  EXPECT_FALSE(plannableNumber("00+01"));
}

TEST(MergePlan, RefusesADuplicateThatMakesARefusedName) {
  // The run passes such a duplicate over; a plan never gets as far as typing it.
  const std::vector<IndexEntry> index = {{"00101", ""}, {"0002*", ""}, {"0002?", ""}, {"0002<", ""}};
  for (const char* typed : {"000002", "2*", "2?", "2<"}) {
    const auto problems = checkPlan(parsePlan(concat("101 ", typed, "\n")), index);
    ASSERT_EQ(problems.size(), 1u) << typed;
    EXPECT_EQ(problems[0].lineNumber, 1) << typed;
  }
}

}  // namespace
}  // namespace palverin
