#pragma once
// Index preparation: the padded copy, the sort, the backup and the replacement.

#include <string_view>

#include "common/failure.h"
#include "console/console.h"
#include "console/step.h"
#include "files/command_runner.h"
#include "files/file_table.h"

namespace palverin {

// Hands `commandLine` (at most 124 characters) to the interpreter, shows what
// it printed at the cursor, and turns a non-zero exit status into a failure.
[[nodiscard]] Result<void> runCommandLine(std::string_view commandLine, CommandRunner& runner,
                                          Console& console);

[[nodiscard]] Result<void> prepareIndex(std::string_view prefix, Console& console,
                                        FileTable& files, CommandRunner& runner,
                                        StepTrail& steps);

}  // namespace palverin
