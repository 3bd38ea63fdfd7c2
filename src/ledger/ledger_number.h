#pragma once
// Ledger numbers as a pass uses them.

#include <string>
#include <string_view>

namespace palverin {

// "0" put in front until the text is 5 characters long; a longer text is unchanged.
[[nodiscard]] std::string normaliseLedgerNumber(std::string_view typed);

}  // namespace palverin
