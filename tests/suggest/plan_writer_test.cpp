// The plan as written: header comments, the base first, texts after "#",
// large groups split into passes of at most 19 duplicates.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "suggest/plan_writer.h"

namespace palverin::suggest {
namespace {

// Hands writePlan small indexes and groups built in place, cuts the text it returns into lines and
// compares those that matter. A group names its members by their positions in the index vector,
// not by account number, so moving an entry changes the expected lines. Lines that begin with "#"
// are comments in the plan, and the tests that look only at merge lines pass over them. The
// cutting drops each newline, and a newline at the end of the text adds no empty last line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Pads the text with blanks to the width of an index record; a longer one would be cut. The
// expected lines show no blanks left from this, so they also check that the writer drops the
// padding.
IndexEntry entry(std::string number, std::string text) {
  text.resize(kTextColumns, ' ');
  return {std::move(number), std::move(text)};
}

TEST(PlanWriter, WritesCommentsThenOneGroupALineWithItsTexts) {
  const std::vector<IndexEntry> index = {entry("00007", "ACME CO"), entry("00123", "ACME COMPANY"),
                                         entry("00004", "WELLS"), entry("00009", "wells")};
  const Suggestions groups{{{MatchKind::sameText, {2, 3}}, {MatchKind::sameWords, {0, 1}}}, {}, 0};
  const std::vector<std::string> lines = linesOf(writePlan(index, groups));
  std::vector<std::string> numberLines;
  for (const std::string& line : lines) {
    if (line.empty() || line.starts_with("#")) continue;
    numberLines.push_back(line);
  }
  EXPECT_EQ(numberLines, (std::vector<std::string>{"00004 00009  # WELLS | wells",
                                                   "00007 00123  # ACME CO | ACME COMPANY"}));
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines[0].starts_with("# "));
  EXPECT_NE(writePlan(index, groups).find("palverin --plan FILE"), std::string::npos)
      << "the header says how to use the plan";
}

TEST(PlanWriter, WritesTheCommentsTextsInUtf8AndTheNumbersAsTheyAre) {
  // CLÉMENT in code page 437 (0x90 is É); a tab would show as its glyph, not
  // break the comment.
  const std::vector<IndexEntry> index = {entry("00101", "CL\x90MENT"), entry("00102", "CLEMENT\t")};
  const std::vector<std::string> lines = linesOf(writePlan(index, {{MatchKind::sameText, {0, 1}}}));
  // É takes one byte in the record and two in the plan, the tab's circle three. The literal holds
  // those bytes only when the compiler's execution character set is UTF-8.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "00101 00102  # CL\u00c9MENT | CLEMENT\u25cb"), lines.end())
      << writePlan(index, {{MatchKind::sameText, {0, 1}}});
}

TEST(PlanWriter, WritesEachTierUnderItsTitle) {
  const std::vector<IndexEntry> index = {entry("00001", "ACME"), entry("00002", "ACME"), entry("00003", "ACNE"),
                                         entry("00004", "ACMEE")};
  const Suggestions groups{{{MatchKind::sameText, {0, 1}, Tier::sure}, {MatchKind::slips, {2, 3}, Tier::check}}, {}, 0};
  std::vector<std::string> titlesAndNumbers;
  // The prefix 0000 finds the merge lines only because all four numbers here begin so; an entry
  // numbered 00010 would be missed.
  for (const std::string& line : linesOf(writePlan(index, groups)))
    if (line == "# Sure" || line == "# Check these" || line.starts_with("0000")) titlesAndNumbers.push_back(line);
  EXPECT_EQ(titlesAndNumbers, (std::vector<std::string>{"# Sure", "00001 00002  # ACME | ACME", "# Check these",
                                                        "00003 00004  # ACNE | ACMEE"}));
}

TEST(PlanWriter, SplitsAGroupOfMoreThanTwentyNumbersIntoPassesWithTheSameBase) {
  std::vector<IndexEntry> index;
  Group group{MatchKind::sameText, {}};
  // 45 members are one base and 44 duplicates, which come out as 19, 19 and 6. Each line repeats
  // the base, so a full line holds 20 numbers.
  for (int i = 0; i < 45; ++i) {
    char number[6];
    std::snprintf(number, sizeof number, "%05d", 100 + i);
    index.push_back(entry(number, "CASH SALES"));
    group.members.push_back(static_cast<std::size_t>(i));
  }
  std::vector<std::size_t> counts;
  for (const std::string& line : linesOf(writePlan(index, Suggestions{{group}, {}, 0}))) {
    if (line.empty() || line.starts_with("#")) continue;
    // Left on the line, the words CASH SALES would be counted as numbers.
    std::istringstream words(line.substr(0, line.find("  #")));
    std::vector<std::string> numbers;
    for (std::string w; words >> w;) numbers.push_back(w);
    EXPECT_EQ(numbers.front(), "00100") << line;
    counts.push_back(numbers.size() - 1);
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{19, 19, 6}));
}

TEST(PlanWriter, SaysWhenTheWeightsWereFixedRatherThanEstimated) {
  Suggestions found{{}, {}, 12};
  found.weights.pairs = 12;
  found.weights.fixed = true;
  found.weights.bits = kPriorBits;
  const std::string plan = writePlan({}, found);
  EXPECT_NE(plan.find("# Weights: fixed, not estimated: 12 pairs are too few to learn from\n"
                      "# (below 1000 pairs the weights are set beforehand)."),
            std::string::npos)
      << plan;
  EXPECT_EQ(plan.find("% of the pairs taken for one account"), std::string::npos);
}

TEST(PlanWriter, WritesWhatEachGroupRestsOnUnderItAndTheReaderSkipsIt) {
  const std::vector<IndexEntry> index = {entry("00130", "GARRET SAMUEL"), entry("00107", "GARRETT SAMUEL"),
                                         entry("00790", "GARRETT SAMUEL"), entry("00800", "GARRETT S")};
  // A review took 00800 out: its link is not written.
  const Group group{MatchKind::scored,
                    {1, 0, 2},
                    Tier::sure,
                    {{1, 2, MatchKind::sameText, 30, {}},
                     {0, 1, MatchKind::scored, 14.2, {{"GARRET", "GARRETT", Agreement::oneSlip}}},
                     {3, 1, MatchKind::scored, 5, {{"S", "SAMUEL", Agreement::initial}}}}};
  // Member 1 is listed first, so 00107 is the base although 00130 stands before it in the index.
  // The link {0, 1} is written 00107-00130, its numbers turned round, while its words keep the
  // link's order, GARRET~GARRETT.
  const std::vector<std::string> lines = linesOf(writePlan(index, std::vector<Group>{group}));
  const auto at = std::ranges::find(lines, "00107 00130 00790  # GARRETT SAMUEL | GARRET SAMUEL | GARRETT SAMUEL");
  // Stepping past the end iterator is undefined, so the test has to stop here if the line is
  // absent. The comparison below runs to the last line and so also shows that nothing follows the
  // two links.
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(std::vector<std::string>(at + 1, lines.end()),
            (std::vector<std::string>{"#   00107-00790 same text", "#   00107-00130 14.2: GARRET~GARRETT slip"}));
}

}  // namespace
}  // namespace palverin::suggest
