#pragma once
// The keys under which entries collide when they probably name one account.

#include <string>
#include <vector>

namespace palverin::suggest {

// The folded words in their order.
[[nodiscard]] std::string sameTextKey(const std::vector<std::string>& foldedWords);

// The set of words, sorted: word order and repeated words do not count.
[[nodiscard]] std::string wordSetKey(std::vector<std::string> words);

// The letter pairs of the words written together (so blanks inside a name
// do not count), sorted, each as often as it occurs; then the numbers of the text as a sorted list: two
// texts whose numbers differ never share this key.
[[nodiscard]] std::string letterPairsKey(const std::vector<std::string>& words);

}  // namespace palverin::suggest
