#pragma once
// A yes-or-no question put to the operator before a command removes what
// cannot be had back: asked on standard error, answered with a line of
// standard input, and only when both are a terminal.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace palverin {

// True for "y" or "yes" in any case, false for any other answer or the end
// of the input; nothing when there is no terminal to ask at.
// The question is broken between words to the terminal's width first.
[[nodiscard]] std::optional<bool> askAtTerminal(std::string_view question);

// `text` with a blank turned into a line end wherever a line would be wider
// than `columns`; a word wider than that stays whole on its own line.
[[nodiscard]] std::string wrappedAt(std::string_view text, std::size_t columns);

}  // namespace palverin
