#pragma once
// An index entry's text as matching sees it: its words.

#include <cstdint>
#include <string_view>

#include "common/collation.h"

namespace palverin::suggest {

// The words of a text, each handed to `visit` as it ends (the view lasts
// only for the call): letters folded to upper case and accented letters of
// the PC code page to their base letter (the sort's collating table);
// apostrophes dropped inside a word (O'BRIEN is OBRIEN); every other byte
// that is not a letter or digit, blanks and punctuation alike, separates
// words, so repeated blanks count as one. A run of digits is a word of its
// own (UNIT4 is UNIT 4), and "&" is a word.
template <class Visit>
void eachFoldedWord(std::string_view text, Visit visit);

namespace fold_detail {
enum class Kind { letter, digit, joiner, ampersand, separator };
[[nodiscard]] inline Kind kindOf(char byte, char folded) {
  if (folded >= 'A' && folded <= 'Z') return Kind::letter;
  if (folded >= '0' && folded <= '9') return Kind::digit;
  if (byte == '\'' || byte == '`') return Kind::joiner;
  if (byte == '&') return Kind::ampersand;
  return Kind::separator;
}
}  // namespace fold_detail

template <class Visit>
void eachFoldedWord(std::string_view text, Visit visit) {
  using fold_detail::Kind;
  const auto& table = collationTable();
  char word[64];
  std::size_t length = 0;
  Kind wordKind = Kind::separator;
  auto endWord = [&] {
    if (length > 0) visit(std::string_view(word, length));
    length = 0;
  };
  // Index texts are padded with blanks to their full width.
  const auto last = text.find_last_not_of(' ');
  text = text.substr(0, last == std::string_view::npos ? 0 : last + 1);
  for (char byte : text) {
    const char folded = static_cast<char>(table[static_cast<std::uint8_t>(byte)]);
    const Kind kind = fold_detail::kindOf(byte, folded);
    switch (kind) {
      case Kind::letter:
      case Kind::digit:
        if (kind != wordKind || length == sizeof word) endWord();
        word[length++] = folded;
        wordKind = kind;
        break;
      case Kind::joiner:
        break;  // the word goes on after it
      case Kind::ampersand:
        endWord();
        visit(std::string_view("&"));
        wordKind = Kind::separator;
        break;
      case Kind::separator:
        endWord();
        wordKind = Kind::separator;
        break;
    }
  }
  endWord();
}

}  // namespace palverin::suggest
