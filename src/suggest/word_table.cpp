/*
 * Finds a word's rule by binary search in a constant table, returning a pointer to the row or
 * nullptr.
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
    {"INC", ""},
    {"INCORPORATED", ""},
    {"INTL", "INTERNATIONAL"},
    {"LIMITED", ""},
    {"LLC", ""},
    {"LN", "LANE"},
    {"LTD", ""},
    {"MFG", "MANUFACTURING"},
    {"PLC", ""},
    {"RD", "ROAD"},
    {"SQ", "SQUARE"},
    {"ST", "STREET"},
    {"SVCS", "SERVICES"},
    {"THE", ""},
};

// A row out of order stops the build instead of making the search miss words.
static_assert(std::ranges::is_sorted(kRules, {}, &WordRule::word));

}  // namespace

const WordRule* wordRuleFor(std::string_view word) {
  const auto* found = std::ranges::lower_bound(kRules, word, {}, &WordRule::word);
  // lower_bound may stop at the next greater row: CAT lands on CO, so the word itself is compared
  // too.
  if (found == std::end(kRules) || found->word != word) return nullptr;
  return found;
}

}  // namespace palverin::suggest
