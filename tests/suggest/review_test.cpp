// The review's decisions, the plan written from them, and a review resumed
// from that plan.

#include "suggest/review.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace palverin::suggest {
namespace {

// Drives a Review through toggles, changes of base, accepts and rejects, then checks the plan it
// writes. The calls act on the current group, and an accept or a reject moves on to the next group
// not decided, so the order of the calls says which group each one means. To test resuming, the
// plan text goes through a reader into a second Review made from the same index and groups, whose
// state and plan are compared with the first. The texts are padded with blanks to the record's
// width, as in a real index.
IndexEntry entry(std::string number, std::string text) {
  text.resize(kTextColumns, ' ');
  return {std::move(number), std::move(text)};
}

// The merge lines of a plan, and its rejected comments, without the texts.
std::vector<std::string> planLines(const std::string& plan) {
  std::vector<std::string> lines;
  std::istringstream in(plan);
  for (std::string line; std::getline(in, line);) {
    // A rejected line also begins with "#", so it has to be asked for by its own mark or it would
    // be dropped with the other comments. Cutting at the two blanks before "#" leaves only the
    // numbers, after the mark if there is one.
    if (line.starts_with(kRejectedMark) || (!line.empty() && !line.starts_with("#")))
      lines.push_back(line.substr(0, line.find("  #")));
  }
  return lines;
}

// What the driver reads back from a plan, in short: numbers and the line.
EarlierPlan readBack(const std::string& plan) {
  EarlierPlan read;
  for (const std::string& line : planLines(plan)) {
    const bool rejected = line.starts_with(kRejectedMark);
    // The mark is taken off first, or its "#" and "rejected" would be read as account numbers.
    std::istringstream words(rejected ? line.substr(kRejectedMark.size()) : line);
    EarlierLine& earlier = read.lines.emplace_back();
    for (std::string word; words >> word;) earlier.numbers.push_back(word);
    // The line was already cut by planLines, so a line the review keeps as it stands comes out
    // later without its comment.
    earlier.text = line;
    earlier.kind = rejected ? LineKind::rejected : LineKind::merge;
  }
  return read;
}

// Members are positions in the index: group 1 holds positions 3 and 4, which are 00201 and 00202.
// Each test makes its own rig, so one that adds links to a group changes nothing for the others.
struct ReviewRig {
  std::vector<IndexEntry> index = {entry("00101", "ACME"), entry("00102", "ACME"), entry("00103", "ACME"),
                                   entry("00201", "BAKER"), entry("00202", "BAKER"), entry("00301", "COLE"),
                                   entry("00302", "COLE")};
  std::vector<Group> groups = {{MatchKind::sameText, {0, 1, 2}, Tier::sure},
                               {MatchKind::sameText, {3, 4}, Tier::sure},
                               {MatchKind::slips, {5, 6}, Tier::check}};
};

TEST(Review, AcceptsRejectsTrimsAndMovesTheBaseThenWritesThePlan) {
  ReviewRig rig;
  Review review(rig.index, rig.groups);
  // The argument counts within the current group, not within the index: toggle(1) on the third
  // group below means 00302, which is position 6 of the index.
  EXPECT_FALSE(review.toggle(0)) << "the base stays in its group";
  EXPECT_TRUE(review.toggle(2));
  EXPECT_FALSE(review.makeBase(2)) << "a member taken out cannot be the base";
  EXPECT_TRUE(review.makeBase(1));
  EXPECT_TRUE(review.accept());
  EXPECT_EQ(review.current(), 1u) << "an accept moves on";
  EXPECT_TRUE(review.reject());
  EXPECT_TRUE(review.toggle(1));
  EXPECT_FALSE(review.accept()) << "a base alone merges nothing";
  EXPECT_EQ(review.count(Decision::open), 1u);
  EXPECT_EQ(planLines(review.planText()),
            (std::vector<std::string>{"00102 00101", "# rejected 00201 00202"}));
  // Trimmed to its base after the accept: no line at all.
  ASSERT_TRUE(review.previous());
  ASSERT_TRUE(review.previous());
  // 00101 could not be taken out at the start, when it was the base. Now 00102 is the base and
  // 00103 is already out, so this leaves 00102 alone and the accepted group has nothing to merge.
  ASSERT_TRUE(review.toggle(0));
  EXPECT_EQ(planLines(review.planText()), (std::vector<std::string>{"# rejected 00201 00202"}));
}

TEST(Review, ComesBackDecidedFromItsOwnPlanAndKeepsLinesOfNoGroup) {
  ReviewRig rig;
  Review first(rig.index, rig.groups);
  ASSERT_TRUE(first.toggle(2));
  ASSERT_TRUE(first.makeBase(1));
  ASSERT_TRUE(first.accept());
  ASSERT_TRUE(first.reject());
  // Neither number is in the index, so the line can belong to no group; the resumed review must
  // still write it out.
  const std::string plan = first.planText() + "00401 00402  # a line written by hand\n";

  Review again(rig.index, rig.groups);
  again.resume(readBack(plan));
  EXPECT_EQ(again.current(), 2u) << "it starts at the first group not decided";
  EXPECT_EQ(again.groupAt(0).decision, Decision::accepted);
  // The base is a place among the members, whose order does not change: 00102 is written first in
  // the plan but remains member 1, and the flags of included follow the same order.
  EXPECT_EQ(again.groupAt(0).base, 1u);
  EXPECT_EQ(again.groupAt(0).included, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(again.groupAt(1).decision, Decision::rejected);
  EXPECT_EQ(again.groupAt(2).decision, Decision::open);
  EXPECT_EQ(planLines(again.planText()),
            (std::vector<std::string>{"00102 00101", "00401 00402", "# rejected 00201 00202"}));
}

// The tier titles and the merge lines, numbers only, in order.
std::vector<std::string> tieredLines(const std::string& plan) {
  std::vector<std::string> lines;
  std::istringstream in(plan);
  // Rejected lines begin with "#" and are no title, so they fall out here. A title holds no "  #",
  // so the cut leaves it whole.
  for (std::string line; std::getline(in, line);)
    if (line == "# Sure" || line == "# Check these" || (!line.empty() && !line.starts_with("#")))
      lines.push_back(line.substr(0, line.find("  #")));
  return lines;
}

TEST(Review, WritesEachAcceptedGroupUnderItsTierAsSuggestKeepsAndReadsBack) {
  ReviewRig rig;
  Review review(rig.index, rig.groups);
  ASSERT_TRUE(review.accept());
  ASSERT_TRUE(review.reject());
  ASSERT_TRUE(review.accept());
  const std::vector<std::string> both = {"# Sure", "00101 00102 00103", "# Check these", "00301 00302"};
  EXPECT_EQ(tieredLines(review.planText()), both);
  Review again(rig.index, rig.groups);
  again.resume(readBack(review.planText()));
  EXPECT_EQ(tieredLines(again.planText()), both) << "a resumed review writes the same titles";

  // Only a group to be checked: no empty "# Sure".
  Review checkOnly(rig.index, rig.groups);
  ASSERT_TRUE(checkOnly.reject());
  ASSERT_TRUE(checkOnly.reject());
  ASSERT_TRUE(checkOnly.accept());
  EXPECT_EQ(tieredLines(checkOnly.planText()), (std::vector<std::string>{"# Check these", "00301 00302"}));

  // Groups given out of tier order still come out under one title each.
  Review mixed(rig.index, {rig.groups[2], rig.groups[0], rig.groups[1]});
  // The third accept has no open group left to move to and still returns true: the result tells
  // whether the decision was taken, not whether the review moved.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(mixed.accept());
  EXPECT_EQ(tieredLines(mixed.planText()),
            (std::vector<std::string>{"# Sure", "00101 00102 00103", "00201 00202", "# Check these", "00301 00302"}));
}

// What a group rests on is written under it again, not kept as a line of
// the person's: a plan read back and written again is the same plan.
TEST(Review, WritesWhatEachGroupRestsOnAfreshWhenResumed) {
  ReviewRig rig;
  rig.groups[2].links = {{5, 6, MatchKind::slips, 12.5, {{"COLE", "COLE", Agreement::oneSlip}}}};
  Review review(rig.index, rig.groups);
  ASSERT_TRUE(review.reject());
  ASSERT_TRUE(review.reject());
  ASSERT_TRUE(review.accept());
  const std::string plan = review.planText();
  ASSERT_NE(plan.find("00301 00302  # COLE | COLE\n#   00301-00302 12.5: COLE~COLE slip\n"), std::string::npos) << plan;
  Review again(rig.index, rig.groups);
  // The real reader is needed here, since readBack drops the lines about links before the review
  // could see them. The whole text is compared, so a link line kept as a foreign line and also
  // written afresh would show as a difference.
  again.resume(readEarlierPlan(plan, isReviewTitle));
  EXPECT_EQ(again.planText(), plan);
}

TEST(Review, AGroupOfMoreThanTwentyComesBackWholeFromItsLines) {
  std::vector<IndexEntry> index;
  Group big{MatchKind::sameText, {}, Tier::sure};
  for (int i = 0; i < 25; ++i) {
    index.push_back(entry("0" + std::to_string(1000 + i), "SAME"));
    big.members.push_back(static_cast<std::size_t>(i));
  }
  Review first(index, {big});
  // Without the last member there remain one base and 23 duplicates, written as 19 and 4.
  ASSERT_TRUE(first.toggle(24));
  ASSERT_TRUE(first.accept());
  const std::vector<std::string> lines = planLines(first.planText());
  ASSERT_EQ(lines.size(), 2u) << "19 duplicates a line";

  Review again(index, {big});
  // Both lines start with the same base, 01000, and have to be gathered into one decision. Member
  // 24 stands on neither line, which is how the review knows it was taken out.
  again.resume(readBack(first.planText()));
  std::vector<bool> included(25, true);
  included[24] = false;
  EXPECT_EQ(again.groupAt(0).included, included);
  EXPECT_EQ(planLines(again.planText()), lines);
}

TEST(Review, ALineThatSpansTwoGroupsIsKeptAndDecidesNeither) {
  ReviewRig rig;
  Review review(rig.index, rig.groups);
  // 00101 belongs to group 0 and 00201 to group 1. Accepting either from this line would merge
  // accounts that no group suggests together.
  review.resume(readBack("00101 00201\n"));
  EXPECT_EQ(review.groupAt(0).decision, Decision::open);
  EXPECT_EQ(review.groupAt(1).decision, Decision::open);
  EXPECT_EQ(planLines(review.planText()), (std::vector<std::string>{"00101 00201"}));
}

TEST(Review, MovesAmongTheGroupsOfTheTierShownAndFindsByNumberOrText) {
  ReviewRig rig;  // groups 0 and 1 sure, 2 to be checked
  Review review(rig.index, rig.groups);
  EXPECT_FALSE(review.first()) << "already the first";
  EXPECT_TRUE(review.last());
  EXPECT_EQ(review.current(), 2u);
  EXPECT_FALSE(review.last());

  ASSERT_TRUE(review.showOnly(Tier::sure));
  EXPECT_EQ(review.current(), 0u) << "off a group of the other tier";
  EXPECT_TRUE(review.last());
  EXPECT_EQ(review.current(), 1u) << "End stays in the tier";
  EXPECT_FALSE(review.next());
  ASSERT_TRUE(review.previous());
  // Accepted from group 0 with only the sure tier shown, so the next open group is 1; group 2 is
  // open too but hidden.
  ASSERT_TRUE(review.accept());
  EXPECT_EQ(review.current(), 1u) << "on to the next not decided of the tier";
  EXPECT_TRUE(review.goToGroup(2));
  EXPECT_FALSE(review.shownTier().has_value()) << "a group of the other tier shows all";
  EXPECT_FALSE(review.goToGroup(3));

  Review checkOnly(rig.index, {rig.groups[2]});
  EXPECT_FALSE(checkOnly.showOnly(Tier::sure)) << "no group of that tier";
  EXPECT_FALSE(checkOnly.shownTier().has_value());

  // 00102 is a duplicate in its group, not the base, so the search covers all members. It also
  // goes backwards, from group 2 to group 0.
  EXPECT_TRUE(review.find("00102", "00102"));
  EXPECT_EQ(review.current(), 0u);
  EXPECT_TRUE(review.find("", "col"));
  EXPECT_EQ(review.current(), 2u) << "text in either case";
  // The search leaves out the group it starts from, so a text found nowhere else gives false
  // although it is on show.
  EXPECT_FALSE(review.find("", "COLE")) << "only the current group holds it";
  EXPECT_FALSE(review.find("00999", "00999"));
}

}  // namespace
}  // namespace palverin::suggest
