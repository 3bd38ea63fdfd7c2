#pragma once
// The PC text screen's glyph of every byte (code page 437) as UTF-8, and back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace palverin {

// The character shown for `byte` (00 is drawn as a blank), encoded as UTF-8,
// ready for the terminal.
[[nodiscard]] std::string_view cp437Glyph(std::uint8_t byte);

// Every byte of `bytes` as its glyph: a ledger text for a person outside the
// screen (a plan's comment, a report), in UTF-8.
[[nodiscard]] std::string utf8Text(std::string_view bytes);

// The ASCII character that stands in for `byte` on a terminal whose locale
// is not UTF-8: box lines as + - |, shades and blocks as #, accented letters
// as their base letter, the control codes' symbols as a look-alike.
[[nodiscard]] char asciiStandIn(std::uint8_t byte);

// The byte 0x80 to 0xFF whose glyph is `codePoint`, if there is one: how a
// character typed in a UTF-8 terminal comes back as the PC's character code.
[[nodiscard]] std::optional<std::uint8_t> cp437ByteFor(char32_t codePoint);

}  // namespace palverin
