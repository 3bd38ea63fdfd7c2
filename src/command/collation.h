#pragma once
// The US code page's collating order, as the sort filter compares bytes.

#include <array>
#include <cstdint>
#include <string_view>

namespace palverin::command {

// The weight a byte sorts by: a-z as A-Z, accented letters as their base
// letter, a few symbols as their plain form, every other byte as itself.
[[nodiscard]] std::uint8_t collationWeight(std::uint8_t byte);

// The weights of all 256 bytes, for loops that weigh many bytes.
[[nodiscard]] const std::array<std::uint8_t, 256>& collationTable();

}  // namespace palverin::command
