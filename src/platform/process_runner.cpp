#include "platform/process_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/interpreter_path.h"

namespace palverin {
namespace {

// More output than a screen could ever show is read and dropped.
constexpr std::size_t kMaxCapturedOutput = 1 << 20;

FailureKind startFailure(int error) {
  return error == ENOMEM ? FailureKind::OutOfMemory : FailureKind::IllegalFunctionCall;
}

class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // The child starts with no signal blocked and every signal at its default,
  // whatever the program has set up for its own break handling.
  int prepare(int outputPipe) {
    int error = ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions_, outputPipe, STDOUT_FILENO);
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions_, outputPipe, STDERR_FILENO);
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    if (error == 0) error = ::posix_spawnattr_setsigmask(&attributes_, &none);
    if (error == 0) error = ::posix_spawnattr_setsigdefault(&attributes_, &all);
    if (error == 0)
      error = ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    return error;
  }

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

std::string drain(int fd) {
  std::string output;
  std::array<char, 1 << 16> block{};
  for (;;) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const std::size_t room = kMaxCapturedOutput - std::min(output.size(), kMaxCapturedOutput);
    output.append(block.data(), std::min(room, static_cast<std::size_t>(got)));
  }
  return output;
}

int waitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return 128;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 128;
}

}  // namespace

Result<CommandOutcome> runInterpreter(const std::string& program, std::string_view commandLine) {
  std::array<int, 2> pipeEnds{};
  if (::pipe2(pipeEnds.data(), O_CLOEXEC) != 0) return fail(startFailure(errno));

  SpawnSetup setup;
  int error = setup.prepare(pipeEnds[1]);
  std::string argument0 = program;
  std::string argument1 = "/C";
  std::string argument2(commandLine);
  std::array<char*, 4> arguments{argument0.data(), argument1.data(), argument2.data(), nullptr};
  pid_t child = -1;
  if (error == 0)
    error = ::posix_spawn(&child, program.c_str(), setup.actions(), setup.attributes(),
                          arguments.data(), environ);
  ::close(pipeEnds[1]);
  if (error != 0) {
    ::close(pipeEnds[0]);
    return fail(startFailure(error));
  }

  CommandOutcome outcome;
  outcome.output = drain(pipeEnds[0]);
  ::close(pipeEnds[0]);
  outcome.exitStatus = waitFor(child);
  return outcome;
}

Result<CommandOutcome> ProcessRunner::run(std::string_view commandLine) {
  PALVERIN_TRY_ASSIGN(auto program, interpreterPath());
  return runInterpreter(program, commandLine);
}

}  // namespace palverin
