#pragma once
// The US code page's collating order: how the sort filter compares bytes,
// and how duplicate suggestions fold accented letters to their base letter.

#include <array>
#include <cstdint>
#include <string_view>

namespace palverin {

// The weight each byte sorts by, indexed by the byte: a-z as A-Z, accented
// letters as their base letter, a few symbols as their plain form, every other
// byte as itself.
[[nodiscard]] const std::array<std::uint8_t, 256>& collationTable();

}  // namespace palverin
