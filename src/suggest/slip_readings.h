#pragma once
// The slip keyer: each entry with rare words read as the common words they
// may have been meant to be, then looked up among the word sets of the
// entries as they stand; and the entries that read alike.

#include <vector>

#include "suggest/candidates.h"
#include "suggest/keyers.h"

namespace palverin::suggest {

// A reading is taken when it alone finds entries (HANSIN J is HANSON J when
// there is a HANSON J and no HANSEN J). Then the entries that read the same
// way with their likeliest readings match: two entries with slips of their
// own. Words are compared by edit distance only within the blocks of the
// vocabulary, never entry by entry; they are read before the word table, so
// that a slip in a company form (COMMPANY, LIMIITED) reads as the company
// form. `wordSets` holds the candidates' word sets. The entries are read on
// several threads.
[[nodiscard]] std::vector<Match> slipMatches(const Candidates& c, const WordIds& ids, const KeyIndex& wordSets);

}  // namespace palverin::suggest
