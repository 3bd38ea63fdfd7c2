#pragma once
// The one table of words that matching treats specially. Kept short on
// purpose: every row is a word that, in a ledger of customers, does not keep
// two names apart.

#include <string_view>

namespace palverin::suggest {

// What a word of the table becomes before entries are compared: nothing (a
// company form, or a joining word), or the word it abbreviates.
struct WordRule {
  std::string_view word;
  std::string_view becomes;  // empty: the word is left out
};

// Company forms and joining words (left out):
//   CO COMPANY CORP CORPORATION INC INCORPORATED LTD LIMITED PLC LLC & AND THE
// Abbreviations that stand for one word (written out):
//   BROS -> BROTHERS, INTL -> INTERNATIONAL, MFG -> MANUFACTURING,
//   ASSOC -> ASSOCIATES, DEPT -> DEPARTMENT, SVCS -> SERVICES,
//   ST -> STREET, RD -> ROAD, AVE -> AVENUE, SQ -> SQUARE, LN -> LANE
// Ordinals written out (as numbers: FIRST -> 1ST ... TWELFTH -> 12TH).
// A text made only of left-out words keeps them all: it has nothing else.
// Returns nullptr for a word that is not in the table.
[[nodiscard]] const WordRule* wordRuleFor(std::string_view word);

}  // namespace palverin::suggest
