#pragma once
// The tables behind the key decoder: what each terminal sequence and plain
// byte means as a PC key.

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/key.h"

namespace palverin {

// The key of a complete CSI or SS3 sequence, given without its leading Esc
// ("[A", "OP", "[1;5D", "[15;2~", "[[A"); nothing for a sequence no key sends.
[[nodiscard]] std::optional<Key> keyForSequence(std::string_view sequence);

// The key of one byte below 0x80 that starts no sequence.
[[nodiscard]] Key plainKeyFor(std::uint8_t byte);

}  // namespace palverin
