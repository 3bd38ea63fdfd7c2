#pragma once
// The pairs of entries worth scoring, found without comparing every entry
// with every other: entries share a block when their word sets are equal
// with up to two words left out of each (a slip, a cut word, a missing field,
// a split word: whatever differs is left out), or when they share a rare
// word. Blocks too large to say anything (every SMITH) are passed over.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "suggest/id_lists.h"
#include "suggest/word_facts.h"

namespace palverin::suggest {

using EntryPair = std::pair<std::uint32_t, std::uint32_t>;  // the lower position first

inline constexpr std::size_t kLargestBlock = 8;
inline constexpr int kRareBlockWord = 8;  // a word in at most this many entries is a block
// Entries beyond this many are not blocked (an index holds 32,767 at most).
inline constexpr std::uint64_t kMostBlockedEntries = std::uint64_t{1} << 20;

// Each pair once, in order. `sets[i]` are entry i's words sorted, each once.
[[nodiscard]] std::vector<EntryPair> candidatePairs(const IdLists& sets, const WordFacts& facts);

}  // namespace palverin::suggest
