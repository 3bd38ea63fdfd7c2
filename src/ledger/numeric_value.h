#pragma once
// The numeric value of an entry text.

#include <string_view>

#include "common/failure.h"

namespace palverin {

// The numeric value of an entry, read as the line entry's numbers are read;
// Overflow beyond the double range, 0 for a text without digits.
[[nodiscard]] Result<double> numericValue(std::string_view text);

}  // namespace palverin
