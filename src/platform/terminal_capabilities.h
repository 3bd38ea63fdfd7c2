#pragma once
// What the user's terminal and locale allow, read from the environment and
// the terminfo database before the terminal is touched.

#include <optional>
#include <string>
#include <string_view>

namespace palverin {

struct TerminalLook {
  bool colour = true;  // NO_COLOR set and not empty: no colour attributes
  bool utf8 = true;    // the locale's codeset is UTF-8: glyphs, else ASCII stand-ins
};

// From NO_COLOR and the locale of LC_ALL / LC_CTYPE / LANG.
[[nodiscard]] TerminalLook terminalLookFromEnvironment();

// False when the terminal named `term` is known to have no cursor addressing:
// "dumb", or a terminfo entry without `cup`. A name the database does not
// hold (or none at all) is not refused.
[[nodiscard]] bool hasCursorAddressing(std::string_view term);

// Whether the compiled terminfo entry `entry` (legacy or 32-bit format) has
// the `cup` capability; nothing for bytes that are no such entry.
[[nodiscard]] std::optional<bool> entryHasCursorAddressing(std::string_view entry);

}  // namespace palverin
