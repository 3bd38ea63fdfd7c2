// A review's plan read back: what a person wrote is kept as written and
// decides only the group it fits; and every plan the review writes reads
// back to the same decisions and, written again, to the same bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/review_command.h"
#include "support/review_script.h"

namespace palverin {
namespace {

using suggest::Decision;
using suggest::Group;
using suggest::MatchKind;
using suggest::Review;
using suggest::Tier;

IndexEntry entry(std::string number, std::string text) {
  // Pads the text with blanks to the fixed width of an index entry; a longer text would be cut to
  // it.
  text.resize(kTextColumns, ' ');
  return {std::move(number), std::move(text)};
}

// Groups name their members by position in this list, not by ledger number, so a new entry goes at
// the end or the groups below shift. Position 4, 00102, belongs to no group, which lets a plan
// line mix a member with an outsider.
const std::vector<IndexEntry> kIndex = {
    entry("00101", "ABERNATHY, MARGARET"), entry("00123", "ABERNATHY MARGARET"), entry("00456", "ABERNATHY, MARGARET"),
    entry("00789", "ABERNATHY, MARGARET"), entry("00102", "BALCOMBE HARDWARE"),  entry("00003", "CRANFIELD, THOMAS"),
    entry("00006", "CRANFIELD, THOMAS"),   entry("00201", "DUNMORE"),            entry("00202", "DUNMORE")};
const std::vector<Group> kGroups = {{MatchKind::sameText, {0, 1, 2, 3}, Tier::sure},
                                    {MatchKind::sameText, {5, 6}, Tier::sure},
                                    {MatchKind::slips, {7, 8}, Tier::check}};

// The plan is taken in before the keys are played, so the keys act on the decisions it restored.
Review resumed(const std::string& plan, std::string_view keys = "") {
  Review review(kIndex, kGroups);
  review.resume(earlierPlan(plan));
  testing::playReview(review, keys);
  return review;
}

// Written, read back, written again: the same decisions and the same bytes.
void expectRoundTrip(const Review& review, const std::string& what) {
  // The text is all that passes from one review to the next, so bases, members taken out and kept
  // lines must all be found in it. Comparing the second text with the first also catches a title
  // or a kept line that is added again at each round.
  const std::string written = review.planText();
  const Review again = resumed(written);
  EXPECT_TRUE(testing::sameDecisions(review, again)) << what << "\n" << written;
  EXPECT_EQ(again.planText(), written) << what;
}

TEST(ReviewPlan, LinesOfThePersonsAreKeptAsWrittenAndDecideOnlyTheGroupTheyFit) {
  struct Case {
    const char* what;
    std::string earlier;
    std::vector<Decision> decisions;  // one a group
    std::vector<std::string> kept;    // lines that must stand in the plan written again, as written
    std::vector<std::string> gone;    // and lines that must not
  };
  // A line decides a group when its numbers all belong to that group and there is more than one.
  // So 00101 00456 00789 accepts the first group without 00123, while 00102 00123 reaches outside
  // it and is merely kept. In the last case the accepted group is of the check tier, so it moves
  // from under "# Sure" to "# Check these".
  const Case cases[] = {
      {"a hand line beside a group accepted with a member out",
       "00101 00456 00789\n00102 00123\n",
       {Decision::accepted, Decision::open, Decision::open},
       {"\n00101 00456 00789\n", "\n00102 00123\n"},
       {"# rejected 00101"}},
      {"a hand line across a group nobody saw",
       "00006 00003 00102\n",
       {Decision::open, Decision::open, Decision::open},
       {"\n00006 00003 00102\n"},
       {"# rejected"}},
      {"a number alone on a line",
       "00101\n00201 00202\n",
       {Decision::open, Decision::open, Decision::accepted},
       {"\n00101\n", "\n00201 00202\n"},
       {}},
      {"comments, CRs and a byte-order mark, each line as it stood",
       "\xEF\xBB\xBF# my plan\r\n#\r\n\r\n00006 00003  # same farm\r\n# asked Ann: not these\r\n"
       "# rejected 00201 00202  # two brothers\r\n",
       {Decision::open, Decision::accepted, Decision::rejected},
       {"\xEF\xBB\xBF# my plan\r\n#\r\n\n", "\n00006 00003  # same farm\r\n", "\n# asked Ann: not these\r\n",
        "\n# rejected 00201 00202  # two brothers\r\n"},
       {"palverin merge plan"}},
      {"the review's own titles and blank lines are not kept twice",
       "# Sure\n\n# Rejected in the review (a review started again reads these):\n   \n00201 00202\n",
       {Decision::open, Decision::open, Decision::accepted},
       {"# Check these\n00201 00202\n"},
       {"# Sure"}},
  };
  // Each case is also sent through the round trip, since a hand line kept once could still be lost
  // or doubled the next time.
  for (const Case& c : cases) {
    const Review review = resumed(c.earlier);
    std::vector<Decision> decisions;
    for (std::size_t g = 0; g < review.groupCount(); ++g) decisions.push_back(review.groupAt(g).decision);
    EXPECT_EQ(decisions, c.decisions) << c.what;
    const std::string written = review.planText();
    for (const std::string& line : c.kept)
      EXPECT_NE(written.find(line), std::string::npos) << c.what << ": " << line << "\n" << written;
    for (const std::string& line : c.gone)
      EXPECT_EQ(written.find(line), std::string::npos) << c.what << ": " << line << "\n" << written;
    expectRoundTrip(review, c.what);
  }
}

TEST(ReviewPlan, EveryPlanTheReviewWritesReadsBackTheSame) {
  struct Case {
    const char* what;
    std::string earlier;
    std::string keys;
  };
  // A digit takes the member at that place out, counting from 1. In "y<234" the first group is
  // accepted, gone back to and stripped of members 2, 3 and 4, which leaves its base alone.
  const Case cases[] = {
      {"nothing decided", "", ""},
      {"accepted, rejected, a member out, a base moved", "", "4uubyny"},
      {"a group's only duplicate taken out, its base moved", "", ">>db1"},
      {"accepted, then trimmed to its base", "", "y<234"},
      {"a member out of a group not decided", "", "3>"},
      {"decisions changed over a plan with hand lines", "# mine\n00101 00123\n00102 00123\n", "4n<<y"},
      {"a --suggest plan resumed as it stands", "# palverin merge plan\n\n# Sure\n00101 00123 00456 00789  # A\n", ""},
  };
  for (const Case& c : cases) expectRoundTrip(resumed(c.earlier, c.keys), c.what);
}

TEST(ReviewPlan, AGroupLeftWithItsBaseAloneIsNotAcceptedAndKeepsItsBase) {
  Review review = resumed("", ">>db1");  // DUNMORE: 00202 the base, 00201 out
  // A merge needs a base and at least one duplicate, so a group reduced to its base can't be
  // accepted and stays open.
  EXPECT_EQ(review.groupAt(2).decision, Decision::open);
  EXPECT_FALSE(review.accept()) << "nothing to merge";
  EXPECT_EQ(review.count(Decision::accepted), 0u);
  const std::string written = review.planText();
  // The undecided group is written as a comment, which merges nothing but still carries its state:
  // the base 00202, with 00201 absent because it is out.
  EXPECT_NE(written.find("\n# not decided 00202\n"), std::string::npos) << written;
  const Review again = resumed(written);
  // Positions within the group count from 0 here, so base 1 is 00202, the second member, though
  // the key for it would be 2.
  EXPECT_EQ(again.groupAt(2).base, 1u);
  EXPECT_EQ(again.groupAt(2).included, (std::vector<bool>{false, true}));

  Review accepted = resumed("00201 00202\n");
  // Two steps lead from the first group to the third, the one that the plan line accepted.
  ASSERT_TRUE(accepted.next() && accepted.next());
  ASSERT_TRUE(accepted.toggle(1));
  EXPECT_EQ(accepted.groupAt(2).decision, Decision::open) << "accepted, then its only duplicate taken out";
}

}  // namespace
}  // namespace palverin
