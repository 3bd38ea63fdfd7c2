#pragma once
// Edit distance between two words: insertions, deletions, substitutions and
// swaps of two neighbouring letters each count one (the slips of a typist).

#include <string_view>

namespace palverin::suggest {

// The distance, or limit + 1 as soon as it is known to exceed `limit`.
[[nodiscard]] int editDistance(std::string_view a, std::string_view b, int limit);

// Exactly one edit apart, found in one pass over the words.
[[nodiscard]] bool oneEditApart(std::string_view a, std::string_view b);

}  // namespace palverin::suggest
