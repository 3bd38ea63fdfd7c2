#pragma once
// An index entry's text as matching sees it: its words.

#include <string>
#include <string_view>
#include <vector>

namespace palverin::suggest {

// The words of a text: letters folded to upper case and accented letters of
// the PC code page to their base letter (the sort's collating table);
// apostrophes dropped inside a word (O'BRIEN is OBRIEN); every other byte
// that is not a letter or digit, blanks and punctuation alike, separates
// words, so repeated blanks count as one. A run of digits is a word of its
// own (UNIT4 is UNIT 4), and "&" is a word.
[[nodiscard]] std::vector<std::string> foldedWords(std::string_view text);

// Folded words with the word table applied: company forms left out (unless
// nothing else is left), abbreviations written out.
[[nodiscard]] std::vector<std::string> tableWords(const std::vector<std::string>& folded);
[[nodiscard]] inline std::vector<std::string> entryWords(std::string_view text) {
  return tableWords(foldedWords(text));
}

[[nodiscard]] inline bool isNumberWord(std::string_view word) {
  return !word.empty() && word.front() >= '0' && word.front() <= '9';
}

}  // namespace palverin::suggest
