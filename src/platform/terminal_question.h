#pragma once
// A yes-or-no question put to the operator before a command removes what
// cannot be had back: asked on standard error, answered with a line of
// standard input, and only when both are a terminal.

#include <optional>
#include <string_view>

namespace palverin {

// True for "y" or "yes" in any case, false for any other answer or the end
// of the input; nothing when there is no terminal to ask at.
[[nodiscard]] std::optional<bool> askAtTerminal(std::string_view question);

}  // namespace palverin
