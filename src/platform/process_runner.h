#pragma once
// Runs command lines through the interpreter as a child process, started
// directly (never through a shell) with exactly "/C" and the text.

#include <string>
#include <string_view>

#include "files/command_runner.h"

namespace palverin {

// Starts `program` with the arguments "/C" and `commandLine`, standard input
// from /dev/null, standard output and error into one pipe; waits for its end.
// IllegalFunctionCall when it cannot be started (missing, not executable),
// OutOfMemory when the host lacks the memory for it.
[[nodiscard]] Result<CommandOutcome> runInterpreter(const std::string& program,
                                                    std::string_view commandLine);

// The interpreter is looked up at every command line: COMSPEC, else the
// bundled one (interpreter_path.h).
class ProcessRunner final : public CommandRunner {
 public:
  [[nodiscard]] Result<CommandOutcome> run(std::string_view commandLine) override;
};

}  // namespace palverin
