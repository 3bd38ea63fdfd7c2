#pragma once
// The interpreter lives no longer than the run that started it: whatever it
// would still write after the run has gone (a half-made copy, a new index)
// would meet the next run working in the same directory.

#include <sys/types.h>

#include <string_view>

namespace palverin {

// The variable through which the run tells the interpreter its process id.
inline constexpr std::string_view kParentVariable = "PALVERIN_PARENT_PID";

// Arranges for this process to be killed when its parent ends, and says
// whether that parent is still the one PALVERIN_PARENT_PID names (it may have
// ended before the arrangement was made). Without the variable (started by
// hand) only the arrangement is made, and true.
[[nodiscard]] bool endWithParent();

}  // namespace palverin
