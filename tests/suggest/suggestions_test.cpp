// Which index texts are suggested as one account, and which are kept apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "suggest/suggestions.h"

namespace palverin::suggest {
namespace {

// Other accounts of the index, which give the words their frequencies: ACME,
// HARDWARE, MORRIS, NORRIS, DAVIS, DAVIES and SMITH are common words here.
const std::vector<std::string> kBackground = {
    "ACME TOOLS",     "ACME PAINTS",    "HARDWARE STORES", "HARDWARE SUPPLIES",
    "MORRIS A",       "MORRIS B",       "NORRIS A",        "NORRIS C",
    "DAVIS A",        "DAVIS B",        "DAVIES A",        "DAVIES C",
    "SMITH A",        "SMITH B",        "WELLS FARM",      "WELLS GARAGE",
    "HANSON A",       "HANSEN A",       "HANSON B",        "HANSEN B",
    "BROWN A",        "BROWN C",        "JAMES A",         "JAMES C",
    "ACME CO",        "WELLS COMPANY",  "SMITH COMPANY",
};

// The test for usable numbers that suggestGroups asks for, here letting each one through. The test
// of unusable numbers passes its own, which refuses 00003.
bool anyNumber(std::string_view) { return true; }

// Numbers count from 00001, so the entry at position 0 is 00001 and the one at position 4 is
// 00005. An empty text becomes a record of blanks only, which is how the tests make a blanked
// entry.
std::vector<IndexEntry> indexOf(const std::vector<std::string>& texts) {
  std::vector<IndexEntry> entries;
  for (const std::string& text : texts) {
    char number[6];
    // Five digits and the closing null fill the six characters, so an index made here can number
    // its entries up to 99999.
    std::snprintf(number, sizeof number, "%05zu", entries.size() + 1);
    std::string padded = text;
    padded.resize(kTextColumns, ' ');
    entries.push_back({number, padded});
  }
  return entries;
}

// Whether entries 1 and 2 of the index come out in one group.
bool together(const std::string& a, const std::string& b) {
  // The two texts go in before the background, which fixes them at positions 0 and 1 for the check
  // below.
  std::vector<std::string> texts{a, b};
  texts.insert(texts.end(), kBackground.begin(), kBackground.end());
  const std::vector<IndexEntry> index = indexOf(texts);
  for (const Group& group : suggestGroups(index, anyNumber)) {
    bool hasA = false, hasB = false;
    for (std::size_t m : group.members) {
      hasA = hasA || m == 0;
      hasB = hasB || m == 1;
    }
    // The first group that holds either text settles the answer. Texts that are in no group at all
    // count as apart.
    if (hasA || hasB) return hasA && hasB;
  }
  return false;
}

// One pair of texts and whether they should be grouped; the first field only names the row when it
// fails.
struct Case {
  const char* what;
  std::string a;
  std::string b;
  bool same;
};

// Much here depends on how often a word occurs in the background. MORRIS and NORRIS each stand
// there twice, so the letter between them is taken for two names, while ACMEE is found nowhere
// else and reads as a slip of ACME. A change to the background can therefore turn a row round
// without any change to the rules.
TEST(Suggestions, MatchesEachKindAndKeepsNearMissesApart) {
  const Case cases[] = {
      {"case, punctuation, repeated blanks", "O'Brien,  Patrick", "OBRIEN PATRICK", true},
      {"accented letters", "CAF\x82 ROYAL", "cafe royal", true},
      {"word order", "ACME HARDWARE", "HARDWARE, ACME", true},
      {"company forms", "THE ACME HARDWARE CO", "ACME HARDWARE COMPANY LTD", true},
      {"& and AND", "FENWICK & SONS", "FENWICK AND SONS", true},
      {"abbreviation of the table", "SMITH BROS", "SMITH BROTHERS", true},
      {"blank inside a name", "MC DONALD FARMS", "MCDONALD FARMS", true},
      {"number run into a word", "UNIT4 STORES", "UNIT 4 STORES", true},
      {"a rare word a letter from a common one", "ACMEE HARDWARE", "ACME HARDWARE", true},
      {"two slips in two words", "ACNE HARDWAER", "ACME HARDWARE", true},
      {"two slips in a long word", "ACME HRADWAER", "ACME HARDWARE", true},
      {"a shortened word", "ACME HARDW", "ACME HARDWARE", true},
      {"two rare words a letter apart, with words beside them", "ZYGMUND BROWSKI", "ZYGMUNT BROWSKI", true},
      {"two real names a letter apart", "MORRIS J", "NORRIS J", false},
      {"a letter more in a real name", "DAVIS K", "DAVIES K", false},
      {"different initials", "SMITH J", "SMITH K", false},
      {"different numbers", "UNIT 4 STORES", "UNIT 5 STORES", false},
      {"a number more: no evidence either way, to be checked", "ACME HARDWARE 2", "ACME HARDWARE", true},
      {"numbers with the same digit pairs", "WELLS 11", "WELLS 111", false},
      {"two rare words a letter apart, nothing beside them", "ZYGMUND", "ZYGMUNT", false},
      {"rare words a letter apart beside an initial only", "ZYGMUND Q", "ZYGMUNT Q", false},
      {"short words are never slips", "ABE LTD", "ABA LTD", false},
      {"the same letter pairs, other initials", "N BROWN", "BROWN B", false},
      {"the same letter pairs, a name repeated", "WELLS W", "WELLS, WELLS", false},
      {"a slip in a company form", "WELLS GARAGE COMMPANY", "WELLS GARAGE", true},
      {"a slip between two common words, one reading found", "HANSIN J", "HANSON J", true},
  };
  // Each row gets an index of its own, its two texts and the 27 of the background, so no row can
  // lend frequencies or links to another.
  for (const Case& c : cases) EXPECT_EQ(together(c.a, c.b), c.same) << c.what << ": " << c.a << " / " << c.b;
}

// In the table above HANSIN J joins HANSON J, since HANSON J is the only entry it can be read as.
// With HANSEN J added it is one letter from both, and choosing either would be a guess.
TEST(Suggestions, ASlipThatReadsAsTwoEntriesJoinsNeither) {
  std::vector<std::string> texts{"HANSIN J", "HANSON J", "HANSEN J"};
  texts.insert(texts.end(), kBackground.begin(), kBackground.end());
  const std::vector<IndexEntry> index = indexOf(texts);
  // Groups among the background entries would be allowed; only positions 0 to 2, the three names
  // with J, must be in none.
  for (const Group& group : suggestGroups(index, anyNumber))
    for (std::size_t m : group.members) EXPECT_GT(m, 2u) << index[m].text;
}

TEST(Suggestions, LeavesOutBlankedEntriesLaterCopiesOfANumberAndUnusableNumbers) {
  std::vector<IndexEntry> index = indexOf({"", "", "ACME HARDWARE", "ACME HARDWARE", "ACME HARDWARE"});
  index[4].number = index[3].number;  // a second record of 00004: a merge would never blank it
  // Of the three equal texts, position 2 is refused as 00003 and position 4 repeats 00004. Only
  // position 3 is left, and one entry makes no group.
  const auto groups = suggestGroups(index, [](std::string_view n) { return n != "00003"; });
  ASSERT_EQ(groups.size(), 0u) << "blanked entries, a number seen before and an unusable number";

  index = indexOf({"", "ACME", "", "ACME"});
  const auto pair = suggestGroups(index, anyNumber);
  ASSERT_EQ(pair.size(), 1u);
  // Members are positions in the index as given, blanked entries counted, so the two texts are 1
  // and 3 and not 0 and 1.
  EXPECT_EQ(pair[0].members, (std::vector<std::size_t>{1, 3}));
}

TEST(Suggestions, PutsTheLowestNumberFirstAndTheSurestGroupsFirst) {
  std::vector<IndexEntry> index = indexOf({"HARDWARE ACME", "ACME HARDWARE", "WELLS", "wells", "WELLS",
                                           "ACMEE TOOLS", "ACME TOOLS", "ACME TOOLS"});
  index[0].number = "00900";  // the lowest number is the base, wherever it stands
  const auto groups = suggestGroups(index, anyNumber);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].kind, MatchKind::sameText);
  // The three differ only in case, which makes them the same text.
  EXPECT_EQ(groups[0].members, (std::vector<std::size_t>{2, 3, 4}));
  EXPECT_EQ(groups[1].kind, MatchKind::sameWords);
  // Position 1 is 00002 and position 0 is now 00900, so the members come in the order of their
  // numbers and not of their positions.
  EXPECT_EQ(groups[1].members, (std::vector<std::size_t>{1, 0}));
  EXPECT_EQ(groups[2].kind, MatchKind::slips);  // more members, but joined by a slip
  // The two ACME TOOLS are the same text, but ACMEE joins them by a slip, and the group takes the
  // kind of that weaker link. The misspelt entry is still the base, because 00006 is the lowest
  // number.
  EXPECT_EQ(groups[2].members, (std::vector<std::size_t>{5, 6, 7}));
}

// An index of people, "SURNAME GIVEN NUMBER STREET SUBURB", some typed twice
// with a slip: enough pairs for the weights to be learnt from.
std::vector<std::string> peopleIndex() {
  // Twelve surnames with six given names make 72 texts, and a slipped copy of each fourth one adds
  // 18, so the index holds 90.
  const char* const surnames[] = {"BARTON", "KELVAN", "ZELCOT", "HOLWICK", "DENSTAN", "MERBUR", "FORDROW", "TREHOLM",
                                  "CASDEN", "WINTHLEY", "LOWMAR", "VANSEL"};
  const char* const given[] = {"JOHN", "MARY", "GEORGE", "ALICE", "HENRY", "CLARA"};
  const char* const streets[] = {"HIGH STREET", "MILL LANE", "KING ROAD"};
  const char* const suburbs[] = {"ASHFORD", "DORSET", "VALLEY"};
  std::vector<std::string> texts;
  int n = 0;
  for (const char* surname : surnames)
    for (const char* name : given) {
      // The counter is also the street number, so no two of the 72 people share one. A slipped
      // copy keeps the number of its original, which leaves the surname as the only difference
      // between them.
      ++n;
      // Each even number gets ASHFORD and the odd ones take turns, which makes it the most common
      // suburb. With n = 5 the text is BARTON HENRY 5 KING ROAD DORSET: 5 % 3 is 2 for the street,
      // and 5 / 3 is 1 for the suburb.
      const std::string text = std::string(surname) + " " + name + " " + std::to_string(n) + " " + streets[n % 3] + " " +
                               suburbs[n % 2 == 0 ? 0 : (n / 3) % 3];
      texts.push_back(text);
      if (n % 4 == 0) {
        std::string slipped = text;
        // With n = 4, BARTON ALICE 4 MILL LANE ASHFORD gets the copy BATRON ALICE 4 MILL LANE
        // ASHFORD. The surnames all have six letters or more and differ in their third and fourth,
        // so the swap stays inside the surname and does change it.
        std::swap(slipped[2], slipped[3]);  // in the surname
        texts.push_back(slipped);
      }
    }
  return texts;
}

// The given texts come before the 90 people, so a test finds its own at positions 0, 1 and so on.
std::vector<Group> groupsOf(std::vector<std::string> texts) {
  const std::vector<std::string> background = peopleIndex();
  texts.insert(texts.end(), background.begin(), background.end());
  return suggestGroups(indexOf(texts), anyNumber);
}

// Null when the member is in no group. The pointer leads into the vector passed in and is good
// only as long as that vector lives.
const Group* groupWith(const std::vector<Group>& groups, std::size_t member) {
  for (const Group& g : groups)
    if (std::ranges::find(g.members, member) != g.members.end()) return &g;
  return nullptr;
}

TEST(Suggestions, ScoredPairsGroupInATierAndHardRulesHold) {
  struct Row {
    const char* what;
    std::string a;
    std::string b;
    bool same;
  };
  const Row rows[] = {
      {"a missing given name", "QUENTARO CLARA 7 MILL LANE DORSET", "QUENTARO 7 MILL LANE DORSET", true},
      {"a missing number alone: to be checked", "QUENTARO CLARA 7 MILL LANE DORSET", "QUENTARO CLARA MILL LANE DORSET",
       true},
      {"the cut after a slip", "TREHOLM MARGARET 114 CURRONG STREET GLEN", "TREHOLM MARGARET 114 CURRONG SREET GLENDA",
       true},
      {"a split word and a slip", "WARNER P LACE 9 KING ROAD VALLYE", "WARNER PLACE 9 KING ROAD VALLEY", true},
      {"swapped names and a slip", "ZELCOT HENRY 40 KING ROAD VALLEY", "HENRY ZELCTO 40 KING ROAD VALLEY", true},
      {"another given name", "VANSEL AMBER 3 HIGH STREET ASHFORD", "VANSEL SARSHA 3 HIGH STREET ASHFORD", false},
      {"another street number", "VANSEL AMBER 3 HIGH STREET ASHFORD", "VANSEL AMBER 5 HIGH STREET ASHFORD", false},
  };
  for (const Row& r : rows) {
    const std::vector<Group> groups = groupsOf({r.a, r.b});
    const Group* a = groupWith(groups, 0);
    // Two texts that are both in no group give two null pointers, which compare equal; without the
    // first condition they would pass as grouped. The pointers can be compared because both lead
    // into the same vector.
    EXPECT_EQ(a != nullptr && a == groupWith(groups, 1), r.same) << r.what << ": " << r.a << " / " << r.b;
  }
}

// The misses a tool for one account should catch, each beside what must
// still stay apart; an initial stands for a given name only.
TEST(Suggestions, FindsTheHarderKindsAndKeepsApartWhatMustNotMerge) {
  struct Row {
    const char* what;
    std::string a;
    std::string b;
    bool same;
    // Left empty, the row says nothing about the tier and only the grouping is checked.
    std::optional<Tier> tier = std::nullopt;
  };
  // The rows that use this text change one thing at a time. Something present on one side only,
  // such as the 7, leaves the pair together to be checked, while two different values, 7 and 9,
  // keep it apart.
  const std::string base = "QUENTARO CLARA 7 MILL LANE DORSET";
  const Row rows[] = {
      {"slips in the surname and the given name", "HARGREAVE MARTHA 12 MILL LANE DORSET",
       "HARGRAVE MARHTA 12 MILL LANE DORSET", true},
      {"three edits in a long word", "BALLINGTONSHAW MARY 4 KING ROAD VALLEY", "BALINGTNSHW MARY 4 KING ROAD VALLEY",
       true},
      {"a hyphenated surname's half", "ZELBOR-QUENTARO MARY 4 KING ROAD VALLEY", "QUENTARO MARY 4 KING ROAD VALLEY",
       true, Tier::check},
      {"a given name's short form", "ZELBOR BILL 5 HIGH STREET ASHFORD", "ZELBOR WILLIAM 5 HIGH STREET ASHFORD", true},
      {"an ordinal written out", "ZELCOT JOHN 12 7TH AVENUE DORSET", "ZELCOT JOHN 12 SEVENTH AVENUE DORSET", true,
       Tier::sure},
      {"a cross street on one side", base, "QUENTARO CLARA 7 MILL LANE CNR HIGH ST DORSET", true, Tier::check},
      {"a city in parentheses on one side", base, "QUENTARO CLARA 7 MILL LANE DORSET (VALLEY)", true, Tier::check},
      {"a number on one side", base, "QUENTARO CLARA MILL LANE DORSET", true, Tier::check},
      {"a street on one side", "TREHOLM CLARA DORSET", "TREHOLM CLARA 7 MILL LANE DORSET", true, Tier::check},
      {"a short text with a slip: as sure as such texts get", "ZELBARTON MARGARET DORSET", "ZELBARTN MARGARET DORSET",
       true, Tier::sure},
      {"an initial of a given name", "QUENTARO J 7 MILL LANE DORSET", "QUENTARO JOHN 7 MILL LANE DORSET", true},
      {"another street", base, "QUENTARO CLARA 7 KING ROAD DORSET", false},
      {"another suburb", base, "QUENTARO CLARA 7 MILL LANE VALLEY", false},
      {"another surname", base, "VANSEL CLARA 7 MILL LANE DORSET", false},
      {"another number", base, "QUENTARO CLARA 9 MILL LANE DORSET", false},
      {"an initial is no place word", "ASHCOMBE F DAIRY 4 MILL LANE", "ASHCOMBE FIELD DAIRY 4 MILL LANE", false},
      {"an initial is no other surname", "MERRILL T JOINERY 4 MILL LANE", "TOWNSEND & MERRILL JOINERY 4 MILL LANE",
       false},
  };
  for (const Row& r : rows) {
    const std::vector<Group> groups = groupsOf({r.a, r.b});
    const Group* a = groupWith(groups, 0);
    const bool same = a != nullptr && a == groupWith(groups, 1);
    EXPECT_EQ(same, r.same) << r.what << ": " << r.a << " / " << r.b;
    // The tier is read only for texts that were grouped, since otherwise the pointer may be null.
    if (same && r.tier) {
      EXPECT_EQ(a->tier, *r.tier) << r.what;
    }
  }
}

TEST(Suggestions, AnEntryThatCouldBeEitherOfTwoPeopleJoinsNeither) {
  const std::vector<Group> groups =
      groupsOf({"KELVAN J 12 MILL LANE DORSET", "KELVAN JOHN 12 MILL LANE DORSET", "KELVAN JANE 12 MILL LANE DORSET"});
  // J fits JOHN and JANE alike, and everything after the given name is equal. JOHN and JANE are
  // checked as well, since leaving out only the initial would not show that the two stay apart.
  for (std::size_t m : {0U, 1U, 2U}) EXPECT_EQ(groupWith(groups, m), nullptr) << m;
}

// Each pair that links may be allowed while two members of the chain are two
// people: RONNIE and KENNETH are, whatever links them.
TEST(Suggestions, NoGroupHoldsTwoTextsKeptApart) {
  // There is no background here, so these four texts alone give the words their frequencies. RONNY
  // pairs with RONNIE and KEN with KENNETH; one more link, between the two TOLBOT entries, would
  // chain all four together.
  const std::vector<IndexEntry> index = indexOf({"TALBOT RONNIE 512 WOODHAVEN", "TALBOT KENNETH R 512 WOODHAVEN",
                                                 "TOLBOT RONNY 512 WOODHAVEN", "TOLBOT KEN R 512 WOODHAVEN"});
  std::vector<std::vector<std::size_t>> groups;
  for (const Group& g : suggestGroups(index, anyNumber)) groups.push_back(g.members);
  // The whole list is compared, so a further group or another order of the groups fails too.
  EXPECT_EQ(groups, (std::vector<std::vector<std::size_t>>{{0, 2}, {1, 3}}));
}

// What the plan's header says: two names a letter apart in their first
// letter are to be checked at most, however rare each is.
TEST(Suggestions, NamesALetterApartAreToBeCheckedAtMost) {
  // Neither surname is among the people of the background, so each occurs once and rarity alone
  // would speak for a slip.
  const std::vector<Group> groups = groupsOf({"MORRIS JOHN 4 ELM ROW DORSET", "NORRIS JOHN 4 ELM ROW DORSET"});
  const Group* g = groupWith(groups, 0);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g, groupWith(groups, 1));
  EXPECT_EQ(g->tier, Tier::check);
  // BARTN has lost a letter but still begins with B, so the limit for first letters does not
  // apply. The vector made inside the call lives until the comparison is done, so the pointer into
  // it holds that long.
  EXPECT_EQ(groupWith(groupsOf({"BARTON JOHN 4 ELM ROW DORSET", "BARTN JOHN 4 ELM ROW DORSET"}), 0)->tier, Tier::sure)
      << "a slip that keeps the first letter";
}

TEST(Suggestions, SaysHowManyPairsWereScoredAndWhatTheWeightsCameFrom) {
  std::vector<std::string> texts = peopleIndex();
  // suggest returns the groups together with the number of pairs scored and the weights used,
  // which suggestGroups does not hand over.
  const Suggestions found = suggest(indexOf(texts), anyNumber);
  EXPECT_GT(found.candidatePairs, 0u);
  // The weights must come from the same pairs that were scored, neither a sample nor a second
  // count.
  EXPECT_EQ(found.weights.pairs, found.candidatePairs);
  EXPECT_TRUE(found.weights.fixed) << "a few hundred pairs are too few to learn from";
  EXPECT_FALSE(found.groups.empty()) << "the slipped surnames";
}

}  // namespace
}  // namespace palverin::suggest

#include "suggest/edit_distance.h"

namespace palverin::suggest {
namespace {

// Two neighbouring letters swapped count as one slip, so ACME and CAME are 1 apart and HRADWAER,
// with two swaps, is 2 from HARDWARE.
TEST(EditDistance, CountsTheSlipsOfATypist) {
  struct Pair {
    const char* a;
    const char* b;
    int distance;
  };
  const Pair pairs[] = {{"ACME", "ACME", 0},         {"ACME", "ACNE", 1},    {"ACME", "ACMEE", 1},
                        {"ACME", "CME", 1},          {"ACME", "CAME", 1},    {"HARDWARE", "HRADWAER", 2},
                        {"MORRIS", "NORRIS", 1},     {"DAVIS", "DAVIES", 1}, {"SMITH", "JONES", 3}};
  for (const Pair& p : pairs) {
    // The last argument is the largest distance of interest, and whatever lies beyond it comes
    // back as 3. The 3 listed for SMITH and JONES therefore means more than two, not an exact
    // count.
    EXPECT_EQ(editDistance(p.a, p.b, 2), std::min(p.distance, 3)) << p.a << " / " << p.b;
    // Exactly one edit is asked for, so equal texts have to give false, as ACME with itself does.
    EXPECT_EQ(oneEditApart(p.a, p.b), p.distance == 1) << p.a << " / " << p.b;
    // Turned round, a letter too many becomes a letter missing, as with ACMEE and ACME, and the
    // answer has to stay the same.
    EXPECT_EQ(oneEditApart(p.b, p.a), p.distance == 1) << p.b << " / " << p.a;
  }
}

}  // namespace
}  // namespace palverin::suggest
