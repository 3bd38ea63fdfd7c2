#pragma once
// The line for standard error when the keys can no longer be read.

#include <string>
#include <string_view>

namespace palverin {

// "palverin: the keys cannot be read from WHERE: <the error's text>", with its line end.
[[nodiscard]] std::string keyReadFailureLine(std::string_view where, int error);

}  // namespace palverin
