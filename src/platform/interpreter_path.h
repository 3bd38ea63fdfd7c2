#pragma once
// Which program runs command lines: the one COMSPEC names, else the bundled
// interpreter beside this program (build tree) or in ../libexec/palverin/
// (installed). Never looked up on PATH or in the current directory.

#include <optional>
#include <string>
#include <string_view>

#include "common/failure.h"

namespace palverin {

inline constexpr std::string_view kBundledInterpreterName = "palverin-command";

// The bundled interpreter for a program whose own file is `executable`: the
// first candidate that is an executable regular file, else IllegalFunctionCall.
[[nodiscard]] Result<std::string> bundledInterpreterBeside(std::string_view executable);

// COMSPEC when set (a host path, taken as it is), else the bundled interpreter
// found from /proc/self/exe.
[[nodiscard]] Result<std::string> interpreterPath();

}  // namespace palverin
