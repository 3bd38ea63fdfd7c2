#pragma once
// Runs command lines through the interpreter as a child process, started
// directly (never through a shell) with exactly "/C" and the text.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "common/failure_note.h"
#include "files/command_runner.h"

namespace palverin {

// Starts `program` with the arguments "/C" and `commandLine`, standard input
// from /dev/null, standard output and error into one pipe, in a process group
// of its own; waits for its end. IllegalFunctionCall when it cannot be started
// (missing, not executable), OutOfMemory when the host lacks the memory for it.
//
// A break request (SIGINT, SIGTERM, SIGHUP, or a break key that `lookAtKeys`,
// called every 50 ms of the wait, reads) ends the wait with BreakRequested:
// the group gets SIGTERM, then SIGKILL 2 s later, and the interpreter is reaped.
[[nodiscard]] Result<CommandOutcome> runInterpreter(const std::string& program,
                                                    std::string_view commandLine,
                                                    const std::function<void()>& lookAtKeys = {});

// The interpreter is looked up at every command line: COMSPEC, else the
// bundled one (interpreter_path.h).
class ProcessRunner final : public CommandRunner {
 public:
  // `lookAtKeys` reads the keys typed while a command runs (KeySource::gatherTypeAhead).
  explicit ProcessRunner(std::function<void()> lookAtKeys = {}) : lookAtKeys_(std::move(lookAtKeys)) {}

  [[nodiscard]] Result<CommandOutcome> run(std::string_view commandLine) override;

  // Where an interpreter that cannot be started is told, with the setting that named it.
  void setNotes(FailureNotes& notes) { notes_ = &notes; }

 private:
  std::function<void()> lookAtKeys_;
  FailureNotes* notes_ = nullptr;
};

}  // namespace palverin
