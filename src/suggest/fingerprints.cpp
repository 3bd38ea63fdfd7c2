#include "suggest/fingerprints.h"

#include <algorithm>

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
  std::vector<std::string> pairs;
  if (together.size() < 2) pairs.push_back(together);
  for (std::size_t i = 0; i + 1 < together.size(); ++i) pairs.push_back(together.substr(i, 2));
  std::ranges::sort(pairs);
  const auto [from, to] = std::ranges::unique(pairs);
  pairs.erase(from, to);
  std::ranges::sort(numbers);
  return joined(pairs, ' ') + '|' + joined(numbers, ' ');
}

}  // namespace palverin::suggest
