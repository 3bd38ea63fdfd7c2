#pragma once
// The US code page's collating order, as the sort filter compares bytes.

#include <array>
#include <cstdint>
#include <string_view>

namespace palverin::command {

// The weight each byte sorts by, indexed by the byte: a-z as A-Z, accented
// letters as their base letter, a few symbols as their plain form, every other
// byte as itself.
[[nodiscard]] const std::array<std::uint8_t, 256>& collationTable();

}  // namespace palverin::command
