// How the words of two texts agree, and the hard rules that keep texts apart.

#include "suggest/word_agreement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suggest/word_facts.h"
#include "suggest/word_ids.h"

namespace palverin::suggest {
namespace {

// Two texts compared within an index where each word of `common` (a list of
// words separated by blanks) is in 50 entries and every other word in one.
Comparison compare(const std::string& a, const std::string& b, const std::string& common) {
  // One WordIds serves both texts and the list of common words, so a word has the same id wherever
  // it occurs and the ids can be compared with each other.
  WordIds ids;
  std::vector<WordId> folded, wordsA, wordsB, commonIds;
  // Turns a text into word ids in two steps: foldInto fills the scratch vector, then applyTable
  // reads it and writes to `out`. The scratch vector is shared by both texts, so it is cleared
  // first and no word of `a` can reach the words of `b`.
  auto wordsOf = [&](const std::string& text, std::vector<WordId>& out) {
    folded.clear();
    ids.foldInto(text, folded);
    // The range is a pair of raw pointers into `folded`, good only until that vector changes
    // again. A text without words gives an empty range.
    ids.applyTable(folded.data(), folded.data() + folded.size(), out);
  };
  wordsOf(a, wordsA);
  wordsOf(b, wordsB);
  // The common words are folded but do not go through applyTable, so the ids marked below are
  // those of the words as the row spells them.
  ids.foldInto(common, commonIds);
  // Sized only after all three foldings, because `entries` is indexed by id and must cover the ids
  // of the common words too. Every word starts out rare, with one entry.
  std::vector<int> entries(ids.size(), 1);
  // The count is set, not added to, so a word listed twice still has 50 entries. With an empty
  // list every word stays at 1.
  for (WordId id : commonIds) entries[id] = 50;
  // Built last, once the entry counts are final. `ids` and `entries` are declared earlier and so
  // outlive it.
  const WordFacts facts(ids, entries);
  // The texts here are written without their padding.
  auto full = [](const std::string& text) { return text.size() + 1 >= 40; };
  // Fullness is judged on the raw text, blanks and punctuation included, with one added for the
  // padding left off: 39 characters give 40 and are full, 38 are not.
  return compareTexts(facts, {wordsA, full(a)}, {wordsB, full(b)});
}

struct Row;
void check(const Row& r);

// The tables fill this by position. `a`, `b` and `common` are all strings, so a changed order
// would still compile; a new field belongs at the end with a default, as `checkAtMost` has.
struct Row {
  const char* what;
  std::string a;
  std::string b;
  // Empty when every word of the row is to be rare.
  std::string common;
  // Only the count for this way is compared; what the other ways counted is not looked at.
  Agreement way;
  // Zero is an expectation too: the words must not agree in this way. For Agreement::absent, SMITH
  // against JONES counts 2, one word from each side.
  int count;  // how many words agree that way
  bool apart;
  // A row that leaves this out and is not kept apart expects false, so it also fails if the pair
  // is marked for checking.
  bool checkAtMost = false;
};

// Uses EXPECT, not ASSERT, so a row that fails one expectation still reports the others and the
// rows after it still run. The texts are compared in the order written, `a` first.
void check(const Row& r) {
  const Comparison c = compare(r.a, r.b, r.common);
  EXPECT_EQ(static_cast<int>(c.counts[static_cast<std::size_t>(r.way)]), r.count) << r.what << ": " << r.a << " / " << r.b;
  EXPECT_EQ(c.keptApart, r.apart) << r.what << ": " << r.a << " / " << r.b;
  // For a pair kept apart the flag is left open, so such rows need not state it.
  if (!r.apart) {
    EXPECT_EQ(c.checkAtMost, r.checkAtMost) << r.what << ": " << r.a << " / " << r.b;
  }
}

TEST(WordAgreement, EachWayOfAgreeingAndWhereItStops) {
  // The rows about the cut depend on length. "BARTON MARGARET 114 CURRONG STREET GLEN" has 39
  // characters and counts as full, so GLEN may be the start of GLENDA; "WICKCOTDAL FOUNDRY 69
  // CHURCH ST" has 31 and does not. Changing a text here can move it across that limit.
  const Row rows[] = {
      {"equal rare word", "ZELBAR JOHN", "ZELBAR, JOHN", "JOHN", Agreement::equalRare, 1, false},
      {"equal common word", "ZELBAR JOHN", "ZELBAR, JOHN", "JOHN", Agreement::equalCommon, 1, false},
      {"swapped names", "SMITH JOHN ASHFORD", "JOHN SMITH ASHFORD", "", Agreement::equalRare, 3, false},
      {"swapped names, another person", "SMITH JOHN ASHFORD", "JOHN JONES ASHFORD", "", Agreement::absent, 2, true},
      {"one slip", "ACME HARDWRAE", "ACME HARDWARE", "", Agreement::oneSlip, 1, false},
      {"two slips in a long word", "ACME HRADWAER", "ACME HARDWARE", "", Agreement::twoSlips, 1, false},
      {"two slips in a short word are two words", "SMITH ARTHUR", "SMITH ARRTH", "", Agreement::twoSlips, 0, true},
      {"a scanner's 0 and 1", "J0HN FL1NDERS", "JOHN FLINDERS", "", Agreement::equalRare, 2, false},
      {"a scanner's 0 and 1 starting a word", "0LD RECTORY 0AK 1VY", "OLD RECTORY OAK IVY", "", Agreement::equalRare, 4,
       false},
      {"an ordinal is no scanner's misreading", "1ST AVENUE", "IST AVENUE", "", Agreement::equalNumber, 0, true},
      {"a scanner's RN for M", "BARNES JOHN", "BAMES JOHN", "", Agreement::oneSlip, 1, false},
      {"a sound-alike spelling", "STEPHENS CLARA", "STEFENS CLARA", "", Agreement::oneSlip, 1, false},
      {"common names a letter apart", "MORRIS JOHN", "NORRIS JOHN", "MORRIS NORRIS", Agreement::oneSlip, 0, true},
      {"a slip of a common name", "MORRIS JOHN", "MORRIZ JOHN", "MORRIS", Agreement::oneSlip, 1, false},
      {"other given names", "SMITH AMBER ASHFORD", "SMITH SARSHA ASHFORD", "", Agreement::absent, 2, true},
      {"an initial", "SMITH J ASHFORD", "SMITH JOHN ASHFORD", "", Agreement::initial, 1, false},
      {"other initials", "SMITH J ASHFORD", "SMITH K ASHFORD", "", Agreement::initial, 0, true},
      {"a shortened word", "FELBR. ALBERT", "FELBRODAL ALBERT", "", Agreement::shortened, 1, false},
      {"common names one the start of the other", "CLARK MARY", "CLARKE MARY", "CLARK CLARKE", Agreement::shortened, 0,
       true},
      {"a split word", "WARNER P LACE", "WARNER PLACE", "", Agreement::split, 1, false},
      {"a joined word with a slip", "CATSLE TON FOUNDRY", "CASTLETON FOUNDRY", "", Agreement::split, 1, false},
      {"a lone letter that no split explains", "WARNER P LACE", "WARNER Q LACE", "", Agreement::split, 0, true},
      {"the cut after a slip", "BARTON MARGARET 114 CURRONG STREET GLEN", "BARTON MARGARET 114 CURRONG SREET GLENDA",
       "", Agreement::cut, 1, false},
      {"a cut word with a slip of its own", "BARTON MARGARET 114 CURRONG STREET GLEB",
       "BARTON MARGARET 114 CURRONG SREET GLENDA", "", Agreement::cut, 1, false},
      {"words lost at the cut", "THE WICKCOTDAL FOUNDRY 69 CHURCH STREET", "WICKCOTDAL FOUNDRY 69 CHURCH STREET DORSET",
       "", Agreement::cut, 1, false},
      {"no cut in a short text", "WICKCOTDAL FOUNDRY 69 CHURCH ST", "WICKCOTDAL FOUNDRY 69 CHURCH STREET DORSET", "",
       Agreement::cut, 0, false, true},
      {"a cut word is no initial", "CASLOWBUR COOPERAGE COMPANY 25 BRIDGE CI", "FORDHAMCOT COOPERAGE LIMITED 25 MERINO C",
       "", Agreement::initial, 0, true},
      // Words on one side only count for nothing, and the pair is to be checked.
      {"a missing street", "SMITH JOHN 12 HIGH STREET ASHFORD", "SMITH JOHN ASHFORD", "", Agreement::absent, 0, false,
       true},
      {"a missing given name", "SMITH JOHN ASHFORD", "SMITH ASHFORD", "", Agreement::absent, 0, false, true},
      {"a number alone more: no evidence", "ACME HARDWARE 2", "ACME HARDWARE", "", Agreement::absent, 0, false, true},
      {"other street numbers", "SMITH JOHN 12 HIGH ST", "SMITH JOHN 14 HIGH STREET", "", Agreement::equalNumber, 0, true},
      {"the same street number", "SMITH JOHN 12 HIGH ST", "SMITH JOHN 12 HIGH STREET", "", Agreement::equalNumber, 1,
       false},
  };
  for (const Row& r : rows) check(r);
}

// The misses a tool for one account should catch, each beside what must
// still keep two accounts apart.
TEST(WordAgreement, FindsMoreWithoutJoiningTwoPeople) {
  // Several rows mark a limit by their neighbour. BALLINGTONSHAW, 14 letters, may lose L, O and A
  // and still count under twoSlips; BARRINGTON, 10 letters, may not lose A, R and O. MORRIS and
  // NORRIS are rare here, so one slip joins them, though only to be checked; in the test above
  // both are common and the same slip keeps the texts apart.
  const Row rows[] = {
      {"a slip in the surname and one in the given name", "HARGREAVE MARTHA 12 MILL LANE",
       "HARGRAVE MARHTA 12 MILL LANE", "", Agreement::oneSlip, 2, false},
      {"three edits in a long word", "BALLINGTONSHAW MARY", "BALINGTNSHW MARY", "", Agreement::twoSlips, 1, false},
      {"three edits in a shorter word are another word", "BARRINGTON MARY", "BRINGTN MARY", "", Agreement::twoSlips, 0,
       true},
      {"a hyphenated surname and one of its halves", "SMITH-JONES MARY 4 ELM ROW", "SMITH MARY 4 ELM ROW", "",
       Agreement::absent, 0, false, true},
      {"a given name shortened", "TALBOT KEN 5 ELM ROW", "TALBOT KENNETH 5 ELM ROW", "", Agreement::shortened, 1, false},
      {"a given name's short form", "SMITH BILL 5 ELM ROW", "SMITH WILLIAM 5 ELM ROW", "", Agreement::shortened, 1, false},
      {"two short forms of one name", "SMITH BILL 5 ELM ROW", "SMITH WILL 5 ELM ROW", "", Agreement::shortened, 1, false},
      {"a household member", "SMITH JOHN 5 ELM ROW", "SMITH JACK 5 ELM ROW", "", Agreement::absent, 2, true},
      {"ordinals written two ways", "SMITH JOHN 12 7TH AVENUE", "SMITH JOHN 12 SEVENTH AVENUE", "",
       Agreement::equalNumber, 2, false},
      {"an ordinal and a number", "SMITH JOHN 2ND AVENUE", "SMITH JOHN 2 AVENUE", "", Agreement::equalNumber, 0, true},
      {"a cross street on one side", "SMITH JOHN 4 ELM ROW", "SMITH JOHN 4 ELM ROW CNR HIGH ST", "", Agreement::absent,
       0, false, true},
      {"a city in parentheses", "SMITH JOHN 4 ELM ROW", "SMITH JOHN 4 ELM ROW (DUBBO)", "", Agreement::absent, 0, false,
       true},
      {"another suburb", "SMITH JOHN 4 ELM ROW DUBBO", "SMITH JOHN 4 ELM ROW FORBES", "", Agreement::absent, 2, true},
      {"another street, two words each", "SMITH JOHN 4 ELM ROW DUBBO", "SMITH JOHN 4 HIGH STREET DUBBO", "",
       Agreement::absent, 2, true},
      {"a number on one side", "SMITH JOHN ELM ROW", "SMITH JOHN 4 ELM ROW", "", Agreement::absent, 0, false, true},
      {"a rare name a letter apart, its first", "MORRIS JOHN 4 ELM ROW", "NORRIS JOHN 4 ELM ROW", "",
       Agreement::oneSlip, 1, false, true},
      {"rare words a letter apart beside a lone letter", "ZYGMUND Q", "ZYGMUNT Q", "", Agreement::oneSlip, 0, true},
  };
  for (const Row& r : rows) check(r);
}

// An initial stands for a given name, and a given name that agrees with
// nothing is not the other text's, whatever its initial says.
TEST(WordAgreement, AnInitialStandsForAGivenName) {
  // The RONNIE row expects both an initial counted and the pair kept apart: R fits RONNIE, but
  // KENNETH is left without a partner. In the last row the three equal rare words are TALBOT,
  // KENNETH and WOODHAVEN; 512 is a number and is not among them, and the R on one side only asks
  // for a check.
  const Row rows[] = {
      {"a given name", "SMITH J ASHFORD", "SMITH JOHN ASHFORD", "", Agreement::initial, 1, false},
      {"a place word", "ASHCOMBE F DAIRY", "ASHCOMBE FIELD DAIRY", "", Agreement::initial, 0, true},
      {"another surname of the text", "MERRILL T JOINERY", "TOWNSEND & MERRILL JOINERY", "", Agreement::initial, 0,
       true},
      {"a middle initial beside another given name", "TALBOT RONNIE 512 WOODHAVEN", "TALBOT KENNETH R 512 WOODHAVEN",
       "", Agreement::initial, 1, true},
      {"a middle initial beside the same name", "TALBOT KENNETH 512 WOODHAVEN", "TALBOT KENNETH R 512 WOODHAVEN", "",
       Agreement::equalRare, 3, false, true},
  };
  for (const Row& r : rows) check(r);
}

}  // namespace
}  // namespace palverin::suggest
