#pragma once
// Running one command line through the command interpreter.

#include <string>
#include <string_view>

#include "common/failure.h"

namespace palverin {

struct CommandOutcome {
  int exitStatus = 0;
  std::string output;  // what the interpreter wrote to its standard output and error
};

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Starts the interpreter with "/C" and `commandLine` and waits for its end.
  // IllegalFunctionCall when it cannot be started, OutOfMemory for lack of memory.
  [[nodiscard]] virtual Result<CommandOutcome> run(std::string_view commandLine) = 0;
};

}  // namespace palverin
