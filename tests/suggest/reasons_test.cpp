// What a group is shown to rest on: each link's reason as the plan and the
// review write it, and the letters of a member's text marked as differing.

#include "suggest/reasons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palverin::suggest {
namespace {

TEST(Reasons, SayEachWayAWordDidNotAgreeExactly) {
  struct Case {
    Link link;
    std::string text;
  };
  const Case cases[] = {
      {{0, 1, MatchKind::scored, 14.25,
        {{"GARRETT", "GARRET", Agreement::oneSlip},
         {"J", "JOHN", Agreement::initial},
         {"", "4 MILL LANE", Agreement::absent}}},
       "14.2: GARRETT~GARRET slip, J=JOHN initial, +4 MILL LANE missing"},
      {{0, 1, MatchKind::slips, 9.96,
        {{"HRADWAER", "HARDWARE", Agreement::twoSlips}, {"HARDW", "HARDWARE", Agreement::shortened}}},
       "10.0: HRADWAER~HARDWARE slips, HARDW=HARDWARE shortened"},
      {{0, 1, MatchKind::scored, -1,
        {{"WARNER P", "WARNERP", Agreement::split}, {"GLEN", "GLENDALE", Agreement::cut}, {"", "DORSET", Agreement::cut}}},
       "-1.0: WARNER P~WARNERP split, GLEN~GLENDALE cut, +DORSET cut"},
      {{0, 1, MatchKind::sameText, 30, {}}, "same text"},
      {{0, 1, MatchKind::sameLetters, 20, {{"WARNER P", "WARNERP", Agreement::split}}},
       "same letters: WARNER P~WARNERP split"},
  };
  for (const Case& c : cases) EXPECT_EQ(reasonText(c.link), c.text);
}

TEST(Reasons, TheWeakestScoredLinkIsTheGroupsScore) {
  Group group{MatchKind::scored, {0, 1, 2}, Tier::check};
  EXPECT_EQ(weakestScore(group), std::nullopt);
  group.links = {{0, 1, MatchKind::sameText, 40, {}}, {1, 2, MatchKind::scored, 7.5, {}}, {0, 2, MatchKind::slips, 12, {}}};
  EXPECT_EQ(weakestScore(group), 7.5);
}

// The marks as a string: ^ under each marked column.
std::string marksUnder(const std::string& text, const Group& group, std::size_t position) {
  std::string out;
  for (bool marked : differingColumns(text, group, position)) out += marked ? '^' : ' ';
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

TEST(Reasons, MarkTheLettersThatDifferAndTheWordsMissing) {
  const Group group{MatchKind::scored,
                    {0, 1},
                    Tier::sure,
                    {{0, 1, MatchKind::scored, 12,
                      {{"GARRETT", "GARRET", Agreement::oneSlip},
                       {"JOHN", "JHON", Agreement::oneSlip},
                       {"", "MILL LANE", Agreement::absent}}}}};
  // The scanner's 0 in J0HN is the O that was compared; the case and the
  // comma do not matter. Of two letters swapped, one is marked.
  EXPECT_EQ(marksUnder("Garrett, J0HN", group, 0), "      ^   ^");
  EXPECT_EQ(marksUnder("GARRET JHON 4 MILL LANE", group, 1), "        ^     ^^^^ ^^^^");
  EXPECT_EQ(marksUnder("GARRET JHON", group, 2), "") << "a text of no link";
}

}  // namespace
}  // namespace palverin::suggest
