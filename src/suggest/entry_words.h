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
// own (UNIT4 is UNIT 4), but an ordinal stays whole (7TH), and "&" is a
// word. A 0 or 1 a scanner read for O or I is the letter (readScannedDigits).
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

// Whether the letters from `at` to the end of the run are an ordinal's
// ending (1ST, 2ND, 3RD, 7TH).
inline bool isOrdinalEnding(const char* run, std::size_t at, std::size_t length) {
  if (length - at != 2) return false;
  const char a = run[at];
  const char b = run[at + 1];
  return (a == 'S' && b == 'T') || (a == 'N' && b == 'D') || (a == 'R' && b == 'D') || (a == 'T' && b == 'H');
}

// A scanner reads O as 0 and I as 1: a 0 or 1 with letters on both sides
// is the letter (J0HN, FL1NDERS), and so is a 0 or 1 that starts a word
// before two letters or more (0LD, 0AK, 1VY; not the ordinal 1ST) and a 0
// that ends a run of three letters or more (DUBB0). A 1 at a word's end
// stays a number (UNIT1).
inline void readScannedDigits(char* run, std::size_t length) {
  auto letter = [&](std::size_t i) { return i < length && run[i] >= 'A' && run[i] <= 'Z'; };
  auto lettersFrom = [&](std::size_t i, int step) {
    std::size_t n = 0;
    for (auto at = static_cast<std::ptrdiff_t>(i); at >= 0 && letter(static_cast<std::size_t>(at)); at += step) ++n;
    return n;
  };
  constexpr std::size_t kLettersBesideZero = 3;
  for (std::size_t i = 0; i < length; ++i) {
    if (run[i] != '0' && run[i] != '1') continue;
    const bool before = i > 0 && letter(i - 1);
    const bool after = letter(i + 1);
    const bool zeroAtEnd = run[i] == '0' && before && i + 1 == length && lettersFrom(i - 1, -1) >= kLettersBesideZero;
    const bool atStart = i == 0 && after && lettersFrom(i + 1, 1) >= 2 && !isOrdinalEnding(run, 1, length);
    if ((before && after) || zeroAtEnd || atStart) run[i] = run[i] == '0' ? 'O' : 'I';
  }
}

template <class Visit>
void eachFoldedWord(std::string_view text, Visit visit) {
  using fold_detail::Kind;
  const auto& table = collationTable();
  // A run of letters and digits, read as a scanner may have misread it, then
  // cut where letters and digits meet.
  char run[64];
  std::size_t length = 0;
  auto endRun = [&] {
    readScannedDigits(run, length);
    std::size_t start = 0;
    for (std::size_t i = 1; i <= length; ++i) {
      const bool digit = run[i - 1] >= '0' && run[i - 1] <= '9';
      if (i < length && digit && isOrdinalEnding(run, i, length)) continue;  // 7TH is one word
      if (i == length || digit != (run[i] >= '0' && run[i] <= '9')) {
        visit(std::string_view(run + start, i - start));
        start = i;
      }
    }
    length = 0;
  };
  // Index texts are padded with blanks to their full width.
  const auto last = text.find_last_not_of(' ');
  text = text.substr(0, last == std::string_view::npos ? 0 : last + 1);
  for (char byte : text) {
    const char folded = static_cast<char>(table[static_cast<std::uint8_t>(byte)]);
    switch (fold_detail::kindOf(byte, folded)) {
      case Kind::letter:
      case Kind::digit:
        if (length == sizeof run) endRun();
        run[length++] = folded;
        break;
      case Kind::joiner:
        break;  // the word goes on after it
      case Kind::ampersand:
        endRun();
        visit(std::string_view("&"));
        break;
      case Kind::separator:
        endRun();
        break;
    }
  }
  endRun();
}

}  // namespace palverin::suggest
