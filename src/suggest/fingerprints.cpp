/*
 * Turns lists of words into strings that are equal when the texts agree in a chosen way. The three
 * keys are increasingly loose: words in order, words as a set, then neighbouring letters whatever
 * the word breaks. All of them finish through one joining helper, and sorting is what makes the
 * looser two independent of order.
 */
#include "suggest/fingerprints.h"

#include <algorithm>
#include <cstdint>

#include "suggest/entry_words.h"

namespace palverin::suggest {
namespace {

std::string joined(const std::vector<std::string>& words, char between) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text.push_back(between);
    text += word;
  }
  return text;
}

}  // namespace

std::string sameTextKey(const std::vector<std::string>& foldedWords) { return joined(foldedWords, ' '); }

std::string wordSetKey(std::vector<std::string> words) {
  std::ranges::sort(words);
  // Only neighbouring repeats are found, hence the sort before it.
  const auto [from, to] = std::ranges::unique(words);
  words.erase(from, to);
  return joined(words, ' ');
}

std::string letterPairsKey(const std::vector<std::string>& words) {
  std::string together;
  std::vector<std::string> numbers;
  for (const std::string& word : words) {
    together += word;
    if (isNumberWord(word)) numbers.push_back(word);
  }
  // Fewer than two letters make no pair, and for an empty text the size() - 1 below would wrap
  // round.
  if (together.size() < 2) return together + '|' + joined(numbers, ' ');
  // Each pair as one 16-bit number, so that the set is sorted cheaply.
  std::vector<std::uint16_t> pairs;
  pairs.reserve(together.size() - 1);
  for (std::size_t i = 0; i + 1 < together.size(); ++i)
    pairs.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(together[i]) << 8 |
                                               static_cast<unsigned char>(together[i + 1])));
  std::ranges::sort(pairs);  // kept with their repeats: JAMES J is not JAMES JAMES
  std::string key;
  key.reserve(pairs.size() * 2 + 1);
  // High byte first restores the letters as written: A, B and 4 give the pairs AB and B4, so the
  // key is ABB4|4.
  for (std::uint16_t pair : pairs) {
    key.push_back(static_cast<char>(pair >> 8));
    key.push_back(static_cast<char>(pair & 0xFF));
  }
  std::ranges::sort(numbers);
  return key + '|' + joined(numbers, ' ');
}

}  // namespace palverin::suggest
