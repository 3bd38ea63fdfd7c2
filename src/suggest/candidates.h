#pragma once
// The entries that suggestions are found among, each as lists of its words,
// and a match found between two of them.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ledger/index_entries.h"
#include "suggest/id_lists.h"
#include "suggest/suggestions.h"
#include "suggest/word_ids.h"

namespace palverin::suggest {

// Two candidates (by their place in Candidates) found to belong together.
struct Match {
  MatchKind kind;
  std::size_t a;
  std::size_t b;
  Tier tier = Tier::sure;
  double score = 0;  // of a guess, in bits; the best guesses join first
};

struct Candidates {
  std::vector<std::size_t> positions;  // in the index
  IdLists folded;     // the folded words in their order
  IdLists words;      // the word table applied
  IdLists sets;       // the words sorted, each once
  std::vector<bool> full;  // the text fills all 40 columns: its last word may be cut
  IdLists blockSets;  // the sets blocked by: a cut last word left out
};

// The entries that can be suggested: not blanked, the first entry of their
// number (the one a merge blanks), `usable(number)`, and some word to go by.
[[nodiscard]] Candidates candidatesOf(const std::vector<IndexEntry>& entries, UsableNumber usable, WordIds& ids);

// A text cut at the 40th column: its last letter there, or the cut fell on
// the blank after a word.
[[nodiscard]] bool fillsAllColumns(std::string_view text);

// By word id, the number of lists (entries) the word occurs in.
[[nodiscard]] std::vector<int> entryCounts(const WordIds& ids, const IdLists& lists);

// A hash of a list of ids, in their order.
[[nodiscard]] std::uint64_t hashOf(Ids ids);

// `words` sorted, each once, appended to `out`.
void appendSet(Ids words, std::vector<WordId>& out);

}  // namespace palverin::suggest
