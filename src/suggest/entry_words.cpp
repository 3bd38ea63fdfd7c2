/*
 * Cuts a text into folded words, then applies the word table to them. The first step passes each
 * byte through the collation table, and the byte's kind decides whether it extends the word, ends
 * it or is dropped. The second step takes that list and replaces or leaves out words by their
 * rules.
 */
#include "suggest/entry_words.h"

#include <cstdint>

#include "common/collation.h"
#include "suggest/word_table.h"

namespace palverin::suggest {
namespace {

enum class Kind { letter, digit, joiner, ampersand, separator };

// Letters and digits are judged by the folded byte, so an accented letter counts as a letter; the
// marks are judged by the byte as read.
Kind kindOf(char byte, char folded) {
  if (folded >= 'A' && folded <= 'Z') return Kind::letter;
  if (folded >= '0' && folded <= '9') return Kind::digit;
  if (byte == '\'' || byte == '`') return Kind::joiner;
  if (byte == '&') return Kind::ampersand;
  return Kind::separator;
}

}  // namespace

std::vector<std::string> foldedWords(std::string_view text) {
  const auto& table = collationTable();
  std::vector<std::string> words;
  std::string word;
  Kind wordKind = Kind::separator;
  auto endWord = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  for (char byte : text) {
    const char folded = static_cast<char>(table[static_cast<std::uint8_t>(byte)]);
    const Kind kind = kindOf(byte, folded);
    switch (kind) {
      case Kind::letter:
      case Kind::digit:
        // UNIT4 is cut here into UNIT and 4. A joiner leaves wordKind alone, so O'BRIEN stays one
        // word.
        if (kind != wordKind) endWord();
        word.push_back(folded);
        wordKind = kind;
        break;
      case Kind::joiner:
        break;  // the word goes on after it
      case Kind::ampersand:
        endWord();
        words.emplace_back("&");
        wordKind = Kind::separator;
        break;
      case Kind::separator:
        endWord();
        wordKind = Kind::separator;
        break;
    }
  }
  endWord();
  return words;
}

std::vector<std::string> tableWords(const std::vector<std::string>& folded) {
  std::vector<std::string> words;
  words.reserve(folded.size());
  for (const std::string& word : folded) {
    const WordRule* rule = wordRuleFor(word);
    if (rule == nullptr)
      words.push_back(word);
    else if (!rule->becomes.empty())
      words.emplace_back(rule->becomes);
  }
  // A text whose words are all dropped keeps them, so that it is not left without words.
  if (words.empty()) return folded;
  return words;
}

}  // namespace palverin::suggest
