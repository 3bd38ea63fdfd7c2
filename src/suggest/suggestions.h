#pragma once
// Groups of index entries whose texts probably name the same account.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/index_entries.h"
#include "suggest/match_weights.h"

namespace palverin::suggest {

// How the members of a group were found to belong together, strongest first.
// A group is as good as the weakest match that joined it.
enum class MatchKind : unsigned char {
  sameText,      // the same folded text (case, accents, punctuation, blanks)
  sameWords,     // the same words in any order, company forms left out
  sameLetters,   // the same letter pairs: blanks inside names
  slips,         // a rare word one or two letters from, or shortened from, a common one
  scored,        // words that agree by the weights of their ways of agreeing
};

// How far a group can be trusted: "sure" groups are written under "# Sure",
// the others under "# Check these" for a person to look at first. A group
// is sure only when every match that joined it is.
enum class Tier : unsigned char { sure, check };

// A word of one text that did not agree exactly with the other, and how it
// agreed: the words as compared (folded, abbreviations written out); the
// side a word is missing from is empty.
struct WordReason {
  std::string a;
  std::string b;
  Agreement how;
};

// A match that joined two members of a group, and what it rests on.
struct Link {
  std::size_t a;  // positions in the index
  std::size_t b;
  MatchKind kind;
  double score;  // the pair's score in bits, whatever matched it
  std::vector<WordReason> words;
};

struct Group {
  MatchKind kind;
  std::vector<std::size_t> members;  // positions in the index, lowest ledger number first
  Tier tier = Tier::sure;
  std::vector<Link> links{};  // one fewer than the members: each member reached through them
};

// Scored pairs at or above these scores (bits) join groups: kSureScore and
// above are sure, kCheckScore and above are to be checked. Chosen on the
// project's generated ledgers of people and of companies: from 10 bits up
// all but a few pairs in a thousand are one account; between 3 and 10 most
// are, but initials and missing words make it worth a look; below 3 the
// pairs that are one account and those that are two are about as many.
inline constexpr double kSureScore = 10;
inline constexpr double kCheckScore = 3;

// What the groups were found from, for the plan's header.
struct Suggestions {
  std::vector<Group> groups;
  MatchWeights weights;         // estimated from the candidate pairs
  std::size_t candidatePairs;   // pairs of entries scored
};

// Tells whether a number may be suggested (a plain function: it is asked once
// an entry).
using UsableNumber = bool (*)(std::string_view number);

// The entries that can be suggested: not blanked, the first entry of their
// number (the one a merge blanks), and `usable(number)`.
// The groups come best first: sure before to be checked, stronger kind, then
// more members, then the lower base number.
[[nodiscard]] Suggestions suggest(const std::vector<IndexEntry>& entries, UsableNumber usable);
[[nodiscard]] std::vector<Group> suggestGroups(const std::vector<IndexEntry>& entries,
                                               UsableNumber usable);

}  // namespace palverin::suggest
