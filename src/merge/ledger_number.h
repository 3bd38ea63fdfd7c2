#pragma once
// Ledger numbers as typed, as normalised, and as numbers.

#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"

namespace palverin {

// "0" put in front until the text is 5 characters long; a longer text is unchanged.
[[nodiscard]] std::string normaliseLedgerNumber(std::string_view typed);

// The numeric value of an entry, read as the line entry's numbers are read;
// Overflow beyond the double range, 0 for a text without digits.
[[nodiscard]] Result<double> numericValue(std::string_view text);

// One pass's numbers, each exactly as typed.
struct MergeRequest {
  std::string base;                     // never empty
  std::vector<std::string> duplicates;  // 0 to 19, in order of entry
};

inline constexpr std::size_t kMaxDuplicates = 19;

}  // namespace palverin
