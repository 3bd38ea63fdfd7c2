#include "platform/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/break_signal.h"
#include "platform/interpreter_path.h"
#include "platform/parent_watch.h"

namespace palverin {
namespace {

// More output than a screen could ever show is read and dropped.
constexpr std::size_t kMaxCapturedOutput = 1 << 20;
// How often a running command's wait looks at the keyboard and the break request.
constexpr int kLookInterval = 50;  // ms
// How long the interpreter's group has after SIGTERM before SIGKILL, looked at in steps.
constexpr std::chrono::milliseconds kGraceBeforeKill{2000};
constexpr int kGraceStep = 10;  // ms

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
  // whatever the program has set up for its own break handling, and leads a
  // process group of its own, so that ending it reaches whatever it started.
  // Its standard streams are no terminal, so being outside the terminal's
  // foreground group never stops it. The descriptors handed down stay open in
  // it under their numbers (a dup2 onto itself clears close-on-exec).
  int prepare(int outputPipe, std::span<const int> handedDown) {
    int error = ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions_, outputPipe, STDOUT_FILENO);
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions_, outputPipe, STDERR_FILENO);
    for (const int descriptor : handedDown) {
      if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions_, descriptor, descriptor);
    }
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    if (error == 0) error = ::posix_spawnattr_setsigmask(&attributes_, &none);
    if (error == 0) error = ::posix_spawnattr_setsigdefault(&attributes_, &all);
    if (error == 0) error = ::posix_spawnattr_setpgroup(&attributes_, 0);
    if (error == 0)
      error = ::posix_spawnattr_setflags(
          &attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    return error;
  }

  [[nodiscard]] const posix_spawn_file_actions_t* actions() const { return &actions_; }
  [[nodiscard]] const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// The program's environment with this process named as the interpreter's
// parent (parent_watch.h), in place of any such line it held already.
class ChildEnvironment {
 public:
  ChildEnvironment() {
    const std::string prefix = std::string(kParentVariable) + "=";
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (!std::string_view(*entry).starts_with(prefix)) lines_.emplace_back(*entry);
    }
    lines_.push_back(prefix + std::to_string(::getpid()));
    for (std::string& line : lines_) pointers_.push_back(line.data());
    pointers_.push_back(nullptr);
  }

  [[nodiscard]] char* const* entries() { return pointers_.data(); }

 private:
  std::vector<std::string> lines_;
  std::vector<char*> pointers_;
};

// Appends what the pipe holds now (its read end does not block); false once
// every writer has closed it.
bool readAvailable(int fd, std::string& output) {
  std::array<char, 1 << 16> block{};
  for (;;) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno == EAGAIN;
    if (got == 0) return false;
    const std::size_t room = kMaxCapturedOutput - std::min(output.size(), kMaxCapturedOutput);
    output.append(block.data(), std::min(room, static_cast<std::size_t>(got)));
  }
}

int statusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 128;
}

// The interpreter, leader of a process group of its own, and everything it
// started in that group.
class ChildGroup {
 public:
  // The descriptor that becomes readable when it ends lets a wait wake at
  // once; without one (an old kernel) the wait looks again after a while.
  explicit ChildGroup(pid_t leader)
      : leader_(leader), endFd_(static_cast<int>(::syscall(SYS_pidfd_open, leader, 0))) {}
  ~ChildGroup() {
    if (endFd_ >= 0) ::close(endFd_);
  }
  ChildGroup(const ChildGroup&) = delete;
  ChildGroup& operator=(const ChildGroup&) = delete;

  [[nodiscard]] int endFd() const { return status_ ? -1 : endFd_; }
  [[nodiscard]] int exitStatus() const { return status_.value_or(128); }

  // Whether the interpreter has ended, without waiting; it is reaped then.
  bool leaderEnded() {
    if (status_) return true;
    int status = 0;
    const pid_t got = ::waitpid(leader_, &status, WNOHANG);
    if (got == leader_) status_ = statusOf(status);
    if (got < 0 && errno != EINTR) status_ = 128;  // not ours to wait for any more
    return status_.has_value();
  }

  // SIGTERM to the whole group (with SIGCONT, so that a stopped member takes
  // it); SIGKILL to whatever is left of it once the interpreter has ended, or
  // after the grace time if it has not; the interpreter reaped. (What is left
  // may be a zombie that nobody reaps, which looks alive from here: hence no
  // waiting for the group to empty.)
  void end() {
    ::kill(-leader_, SIGTERM);
    ::kill(-leader_, SIGCONT);
    const auto deadline = std::chrono::steady_clock::now() + kGraceBeforeKill;
    while (!leaderEnded() && std::chrono::steady_clock::now() < deadline) waitABit();
    ::kill(-leader_, SIGKILL);
    while (!leaderEnded()) waitABit();
  }

 private:
  void waitABit() const {
    pollfd entry{endFd(), POLLIN, 0};
    ::poll(&entry, entry.fd >= 0 ? 1 : 0, kGraceStep);
  }

  pid_t leader_;
  int endFd_;
  std::optional<int> status_;
};

// Collects the interpreter's output until it ends; a break request (from a
// signal, or a break key that `lookAtKeys` reads) ends it and its group, the
// output pipe closed first (-1 then).
Result<CommandOutcome> waitForEnd(ChildGroup& child, int& outputFd,
                                  const std::function<void()>& lookAtKeys) {
  CommandOutcome outcome;
  bool outputOpen = true;
  for (;;) {
    std::array<pollfd, 2> entries{};
    nfds_t count = 0;
    if (outputOpen) entries[count++] = pollfd{outputFd, POLLIN, 0};
    if (child.endFd() >= 0) entries[count++] = pollfd{child.endFd(), POLLIN, 0};
    ::poll(entries.data(), count, kLookInterval);
    if (outputOpen) outputOpen = readAvailable(outputFd, outcome.output);
    if (child.leaderEnded()) {
      // Something it started may hold the pipe on: what is there now is all.
      if (outputOpen) readAvailable(outputFd, outcome.output);
      outcome.exitStatus = child.exitStatus();
      return outcome;
    }
    if (lookAtKeys) lookAtKeys();
    if (breakRequested()) {
      ::close(std::exchange(outputFd, -1));  // a member still writing gets SIGPIPE, not a full pipe
      child.end();
      return fail(FailureKind::BreakRequested);
    }
  }
}

}  // namespace

Result<CommandOutcome> runInterpreter(const std::string& program, std::string_view commandLine,
                                      const std::function<void()>& lookAtKeys,
                                      std::span<const int> handedDown) {
  if (breakRequested()) return fail(FailureKind::BreakRequested);
  std::array<int, 2> pipeEnds{};
  if (::pipe2(pipeEnds.data(), O_CLOEXEC) != 0) return fail(startFailure(errno));
  ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);  // the read end only: the child writes as usual

  SpawnSetup setup;
  int error = setup.prepare(pipeEnds[1], handedDown);
  ChildEnvironment environment;
  std::string argument0 = program;
  std::string argument1 = "/C";
  std::string argument2(commandLine);
  std::array<char*, 4> arguments{argument0.data(), argument1.data(), argument2.data(), nullptr};
  pid_t leader = -1;
  if (error == 0)
    error = ::posix_spawn(&leader, program.c_str(), setup.actions(), setup.attributes(),
                          arguments.data(), environment.entries());
  ::close(pipeEnds[1]);
  if (error != 0) {
    ::close(pipeEnds[0]);
    errno = error;  // for the caller's note
    return fail(startFailure(error));
  }

  ChildGroup child(leader);
  Result<CommandOutcome> outcome = waitForEnd(child, pipeEnds[0], lookAtKeys);
  if (pipeEnds[0] >= 0) ::close(pipeEnds[0]);
  return outcome;
}

Result<CommandOutcome> ProcessRunner::run(std::string_view commandLine) {
  const char* comspec = std::getenv("COMSPEC");
  const std::string setting = comspec != nullptr ? std::string("COMSPEC=") + comspec : "the bundled interpreter";
  auto program = interpreterPath();
  if (!program) {
    if (notes_ != nullptr) notes_->note(program.error(), setting, "not found beside the program");
    return fail(program.error());
  }
  errno = 0;
  const std::vector<int> held = locks_ != nullptr ? locks_->descriptors() : std::vector<int>{};
  Result<CommandOutcome> outcome = runInterpreter(*program, commandLine, lookAtKeys_, held);
  if (!outcome && outcome.error() != FailureKind::BreakRequested && notes_ != nullptr) {
    notes_->note(outcome.error(), setting,
                 errno != 0 ? std::string(std::strerror(errno)) + " (" + *program + ")" : *program);
  }
  return outcome;
}

}  // namespace palverin
