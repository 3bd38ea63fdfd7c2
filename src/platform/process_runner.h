#pragma once
// Runs command lines through the interpreter as a child process, started
// directly (never through a shell) with exactly "/C" and the text.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "common/failure_note.h"
#include "files/command_runner.h"
#include "platform/directory_lock.h"

namespace palverin {

// Starts `program` with the arguments "/C" and `commandLine`, standard input
// from /dev/null, standard output and error into one pipe, in a process group
// of its own; waits for its end. IllegalFunctionCall when it cannot be started
// (missing, not executable), OutOfMemory when the host lacks the memory for it.
//
// A break request (SIGINT, SIGTERM, SIGHUP, or a break key that `lookAtKeys`,
// called every 50 ms of the wait, reads) ends the wait with BreakRequested:
// the group gets SIGTERM, then SIGKILL 2 s later, and the interpreter is reaped.
//
// The interpreter is told this process's id (parent_watch.h) and ends with
// it; the descriptors `handedDown` stay open in it, so that the directory
// locks among them are held until the interpreter too has ended. Start it
// from the thread that lives as long as the program: the parent's end that
// kills it is the end of that thread.
[[nodiscard]] Result<CommandOutcome> runInterpreter(const std::string& program,
                                                    std::string_view commandLine,
                                                    const std::function<void()>& lookAtKeys = {},
                                                    std::span<const int> handedDown = {});

// The interpreter is looked up at every command line: COMSPEC, else the
// bundled one (interpreter_path.h).
class ProcessRunner final : public CommandRunner {
 public:
  // `lookAtKeys` reads the keys typed while a command runs (KeySource::gatherTypeAhead).
  explicit ProcessRunner(std::function<void()> lookAtKeys = {}) : lookAtKeys_(std::move(lookAtKeys)) {}

  [[nodiscard]] Result<CommandOutcome> run(std::string_view commandLine) override;

  // Where an interpreter that cannot be started is told, with the setting that named it.
  void setNotes(FailureNotes& notes) { notes_ = &notes; }

  // The run's directory locks, held by each interpreter as long as it lives:
  // no other run starts in the directory while one does.
  void handDown(const DirectoryLocks& locks) { locks_ = &locks; }

 private:
  std::function<void()> lookAtKeys_;
  FailureNotes* notes_ = nullptr;
  const DirectoryLocks* locks_ = nullptr;
};

}  // namespace palverin
