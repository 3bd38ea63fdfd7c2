/*
 * Finds the rule for a word by binary search in a constant table. The row's second text is empty
 * when the word is to be dropped, and otherwise holds what replaces it. Rows are upper case and
 * compared byte by byte, so "Ave" finds nothing.
 */
#include "suggest/word_table.h"

#include <algorithm>
#include <iterator>

namespace palverin::suggest {
namespace {

// Sorted by word, for the binary search below.
constexpr WordRule kRules[] = {
    {"&", ""},
    {"AND", ""},
    {"ASSOC", "ASSOCIATES"},
    {"AVE", "AVENUE"},
    {"BROS", "BROTHERS"},
    {"CO", ""},
    {"COMPANY", ""},
    {"CORP", ""},
    {"CORPORATION", ""},
    {"DEPT", "DEPARTMENT"},
    {"EIGHTH", "8TH"},
    {"ELEVENTH", "11TH"},
    {"FIFTH", "5TH"},
    {"FIRST", "1ST"},
    {"FOURTH", "4TH"},
    {"INC", ""},
    {"INCORPORATED", ""},
    {"INTL", "INTERNATIONAL"},
    {"LIMITED", ""},
    {"LLC", ""},
    {"LN", "LANE"},
    {"LTD", ""},
    {"MFG", "MANUFACTURING"},
    {"NINTH", "9TH"},
    {"PLC", ""},
    {"RD", "ROAD"},
    {"SECOND", "2ND"},
    {"SEVENTH", "7TH"},
    {"SIXTH", "6TH"},
    {"SQ", "SQUARE"},
    {"ST", "STREET"},
    {"SVCS", "SERVICES"},
    {"TENTH", "10TH"},
    {"THE", ""},
    {"THIRD", "3RD"},
    {"TWELFTH", "12TH"},
};

// A row out of order would make the search miss words that are there, so it stops the build
// instead.
static_assert(std::ranges::is_sorted(kRules, {}, &WordRule::word));

}  // namespace

const WordRule* wordRuleFor(std::string_view word) {
  const auto* found = std::ranges::lower_bound(kRules, word, {}, &WordRule::word);
  // The bound is just the first row not below the word: STORE lands on SVCS, and a word past
  // TWELFTH on the end, which must not be read.
  if (found == std::end(kRules) || found->word != word) return nullptr;
  return found;
}

}  // namespace palverin::suggest
