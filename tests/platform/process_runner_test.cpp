/*
 * Starts real child processes and checks what running an interpreter gives back and what it leaves
 * behind. Most tests write a small shell script into a fresh temporary directory, run it, and
 * judge by the outcome together with the files the script wrote, such as its arguments or process
 * ids. The tests share the state of one process: environment variables, working directory, signal
 * settings and the pending break request. Whatever a test changes there has to be put back before
 * the next one runs, and a failed ASSERT leaves the test at once, so the restoring is done by
 * guard objects or placed ahead of the assertions.
 */
#include "platform/process_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/break_signal.h"
#include "platform/directory_lock.h"
#include "platform/interpreter_path.h"

namespace palverin {
namespace {

namespace fs = std::filesystem;

// A directory of the test's own, removed with all it holds when the object goes out of scope.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X's in place, so the string must be writable, and it holds the real
    // name afterwards.
    std::string pattern = (fs::temp_directory_path() / "palverin-run-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary directory";
    path_ = pattern;
  }
  ~TempDir() {
    // The overload taking an error code reports a failed removal there instead of throwing out of
    // a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

  // Makes missing parent directories first. The stream is a temporary, closed at the end of its
  // statement, so a script is complete before it becomes executable.
  void write(const fs::path& relative, std::string_view text, bool executable = false) const {
    fs::create_directories((path_ / relative).parent_path());
    std::ofstream(path_ / relative, std::ios::binary) << text;
    if (executable) fs::permissions(path_ / relative, fs::perms::owner_all);
  }
  // A missing file reads as an empty string, which pidIn() relies on while it waits.
  std::string read(const fs::path& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  fs::path path_;
};

// Runs the test with the process in `directory`, as the interpreter is.
class WorkingDirectory {
 public:
  // The old directory is noted before the move. Declared after a TempDir, this object is destroyed
  // first, so the process has left the directory by the time it is removed.
  explicit WorkingDirectory(const fs::path& directory) : previous_(fs::current_path()) {
    fs::current_path(directory);
  }
  ~WorkingDirectory() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

// Puts COMSPEC back as it was, and unsets it again if it was not set before. The value is copied,
// since the pointer from getenv need not survive a later setenv.
class ComspecGuard {
 public:
  ComspecGuard() {
    if (const char* value = std::getenv("COMSPEC")) saved_ = value;
  }
  ~ComspecGuard() {
    if (saved_)
      ::setenv("COMSPEC", saved_->c_str(), 1);
    else
      ::unsetenv("COMSPEC");
  }

 private:
  std::optional<std::string> saved_;
};

// An interpreter that records how many arguments it got and each on its own
// line, prints to both streams, and exits with the status in $EXIT_WITH.
constexpr std::string_view kRecorder =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"
    "echo out; echo err >&2; cat\n"
    "exit \"${EXIT_WITH:-0}\"\n";

std::string bundled() { return std::string(PALVERIN_BINARY_DIR) + "/palverin-command"; }

TEST(ProcessRunnerTest, StartsTheProgramWithExactlySlashCAndTheTextAndNoShell) {
  TempDir dir;
  dir.write("rec.sh", kRecorder, true);
  // Redirections, a command separator, substitutions, quotes and a wildcard: a shell given this
  // text would act on them, and a touch would leave a file named PWNED.
  const std::string hostile = "SORT /+6 <a b;touch PWNED $(touch PWNED) `touch PWNED` \"q\" 'q' * >x";
  auto outcome = runInterpreter((dir.path() / "rec.sh").string(), hostile);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->exitStatus, 0);
  EXPECT_EQ(outcome->output, "out\nerr\n");  // standard input is empty: cat ends at once
  // The count of 2 shows that the whole text arrived as a single argument, with nothing split off
  // or expanded.
  EXPECT_EQ(dir.read("args.txt"), "2\n/C\n" + hostile + "\n");
  EXPECT_FALSE(fs::exists(dir.path() / "PWNED"));
  // The child may run in the current directory rather than the script's, so both places are
  // checked.
  EXPECT_FALSE(fs::exists("PWNED"));
}

TEST(ProcessRunnerTest, HandsBackTheExitStatus) {
  TempDir dir;
  dir.write("rec.sh", kRecorder, true);
  ::setenv("EXIT_WITH", "61", 1);
  auto outcome = runInterpreter((dir.path() / "rec.sh").string(), "COPY A B");
  ::unsetenv("EXIT_WITH");
  // EXIT_WITH is already unset here, so a failure cannot carry the status 61 into later scripts.
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->exitStatus, 61);
}

// The program ignores SIGPIPE and may block or catch others for its break
// handling; the interpreter must start as any program does.
TEST(ProcessRunnerTest, TheChildStartsWithEverySignalAtItsDefaultAndNoneBlocked) {
  TempDir dir;
  // Ignored signals and the blocked mask survive exec, so grep, reading its own status, shows what
  // the interpreter was started with.
  dir.write("signals.sh",
            "#!/bin/sh\nexec grep -E '^Sig(Blk|Ign):' /proc/self/status\n", true);
  // Signals 32 and 33 belong to the C library itself, which leaves them
  // ignored in every child its spawning starts; every other one counts.
  constexpr unsigned long long kLibraryOwn = (1ULL << 31) | (1ULL << 32);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction savedPipe {};
  struct sigaction savedInt {};
  ::sigaction(SIGPIPE, &ignore, &savedPipe);
  ::sigaction(SIGINT, &ignore, &savedInt);
  sigset_t blocked;
  sigset_t savedMask;
  ::sigemptyset(&blocked);
  ::sigaddset(&blocked, SIGTERM);
  ::sigaddset(&blocked, SIGUSR1);
  ::pthread_sigmask(SIG_BLOCK, &blocked, &savedMask);

  // Run while SIGPIPE and SIGINT are ignored and SIGTERM and SIGUSR1 blocked in this process. All
  // of it is restored before the first assertion.
  auto outcome = runInterpreter((dir.path() / "signals.sh").string(), "SORT");

  ::pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
  ::sigaction(SIGINT, &savedInt, nullptr);
  ::sigaction(SIGPIPE, &savedPipe, nullptr);
  ASSERT_TRUE(outcome);
  // All bits set, so that a value which was never parsed cannot pass for the expected zero.
  unsigned long long blockedInChild = ~0ULL;
  unsigned long long ignoredInChild = ~0ULL;
  ASSERT_EQ(std::sscanf(outcome->output.c_str(), "SigBlk: %llx SigIgn: %llx", &blockedInChild,
                        &ignoredInChild),
            2)
      << outcome->output;
  EXPECT_EQ(blockedInChild, 0U);
  // Signal n is bit n - 1 of the mask: an inherited ignore of SIGINT (2) would show as 0x2, one of
  // SIGPIPE (13) as 0x1000.
  EXPECT_EQ(ignoredInChild & ~kLibraryOwn, 0U) << std::hex << ignoredInChild;
}

TEST(ProcessRunnerTest, AProgramThatCannotBeStartedIsAnIllegalFunctionCall) {
  TempDir dir;
  dir.write("plain.txt", "not a program\n");
  dir.write("sub/x", "");
  // In turn: no such file, a file without execute permission, a directory, and an empty path. The
  // file sub/x is written only to make the directory.
  for (const fs::path& program :
       {dir.path() / "missing", dir.path() / "plain.txt", dir.path() / "sub", fs::path("")}) {
    auto outcome = runInterpreter(program.string(), "SORT");
    ASSERT_FALSE(outcome) << program;
    EXPECT_EQ(outcome.error(), FailureKind::IllegalFunctionCall) << program;
  }
}

TEST(ProcessRunnerTest, ComspecNamesTheInterpreterElseTheBundledOneIsUsed) {
  ComspecGuard guard;
  TempDir dir;
  dir.write("rec.sh", kRecorder, true);
  // Made once, before COMSPEC is changed. The three runs below each follow the value of that
  // moment, so it is looked up when run() is called.
  ProcessRunner runner;

  ::setenv("COMSPEC", (dir.path() / "rec.sh").c_str(), 1);
  auto recorded = runner.run("COPY X Y");
  ASSERT_TRUE(recorded);
  EXPECT_EQ(dir.read("args.txt"), "2\n/C\nCOPY X Y\n");

  ::setenv("COMSPEC", (dir.path() / "missing").c_str(), 1);
  // A COMSPEC that names nothing is a failure; the bundled interpreter does not step in for it.
  auto missing = runner.run("COPY X Y");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), FailureKind::IllegalFunctionCall);

  ::unsetenv("COMSPEC");
  WorkingDirectory inside(dir.path());
  auto copied = runner.run("COPY NOFILE.TXT Y.TXT");
  ASSERT_TRUE(copied);
  // A command that fails is still a successful run: the failure shows in the exit status and the
  // output, not as an error of run().
  EXPECT_EQ(copied->exitStatus, 53);
  EXPECT_EQ(copied->output, "File not found - NOFILE.TXT\r\n        0 File(s) copied\r\n");
}

TEST(ProcessRunnerTest, TheBundledInterpreterRunsHostileLinesAsNamesOnly) {
  TempDir dir;
  dir.write("A.TXT", "b\r\na\r\n");
  WorkingDirectory inside(dir.path());
  for (const char* line : {"COPY A.TXT B;touch PWNED", "COPY A.TXT $(touch PWNED)",
                           "SORT <A.TXT >`touch PWNED`", "COPY A.TXT B.TXT|touch PWNED"}) {
    // Only the start has to succeed. The exit status is left open, as these lines may well be
    // refused by the interpreter.
    auto outcome = runInterpreter(bundled(), line);
    ASSERT_TRUE(outcome) << line;
    EXPECT_FALSE(fs::exists(dir.path() / "PWNED")) << line;
    EXPECT_EQ(dir.read("A.TXT"), "b\r\na\r\n") << line;
  }
  // The lower-case a.txt finds A.TXT, so the bundled interpreter matches names without regard to
  // case.
  auto sorted = runInterpreter(bundled(), "sort <a.txt >SORTED.TXT");
  ASSERT_TRUE(sorted);
  EXPECT_EQ(sorted->exitStatus, 0) << sorted->output;
  EXPECT_EQ(dir.read("SORTED.TXT"), "a\r\nb\r\n");
}

// The run's lock goes with the interpreter (and only there): what it still
// writes after the run has gone is covered by it.
TEST(ProcessRunnerTest, TheInterpreterHoldsTheLocksHandedDownAndNoOtherDescriptor) {
  TempDir dir;
  // Prints the target of each descriptor the script holds; the locked directory would appear as
  // its path.
  dir.write("fds.sh", "#!/bin/sh\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done\n", true);
  const fs::path ledgers = dir.path() / "LEDGERS";
  fs::create_directories(ledgers);
  DirectoryLocks locks;
  ASSERT_TRUE(locks.lock(ledgers.string()));
  const std::string script = (dir.path() / "fds.sh").string();
  // The lock is held by this process in both rounds. Its absence in the first shows that a
  // descriptor reaches the child only when it is passed on.
  for (const bool handed : {false, true}) {
    const std::vector<int> descriptors = handed ? locks.descriptors() : std::vector<int>{};
    auto outcome = runInterpreter(script, "SORT", {}, descriptors);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->output.find(ledgers.string() + "\n") != std::string::npos, handed) << outcome->output;
  }
}

// The bundled interpreter runs only for the parent PALVERIN_PARENT_PID names:
// a run that ended before it was started gets nothing written.
TEST(ProcessRunnerTest, TheBundledInterpreterDoesNothingWhenItsParentIsNotTheNamedOne) {
  TempDir dir;
  dir.write("A.TXT", "a\r\n");
  struct Case {
    const char* named;  // nullptr: this process's id
    bool copies;
  };
  // The first case proves that the set-up can copy at all; without it the two refusals would prove
  // nothing. "12x" is refused for the text after its digits.
  for (const Case& c : {Case{nullptr, true}, Case{"1", false}, Case{"12x", false}}) {
    fs::remove(dir.path() / "B.TXT");
    // Taken before the fork, because getpid() in the child would give the child's own id.
    const std::string parent = c.named != nullptr ? c.named : std::to_string(::getpid());
    const pid_t child = ::fork();
    // The child leaves through _exit, so it neither returns into the test framework nor flushes
    // buffers copied from the parent. Statuses 100 and 101 mean that chdir or exec failed.
    if (child == 0) {
      if (::chdir(dir.path().c_str()) != 0) ::_exit(100);
      ::setenv("PALVERIN_PARENT_PID", parent.c_str(), 1);
      ::dup2(::open("/dev/null", O_WRONLY), 1);
      const std::string program = bundled();
      ::execl(program.c_str(), program.c_str(), "/C", "COPY A.TXT B.TXT", nullptr);
      ::_exit(101);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << parent;
    EXPECT_EQ(WEXITSTATUS(status) == 0, c.copies) << parent;
    EXPECT_EQ(fs::exists(dir.path() / "B.TXT"), c.copies) << parent;
  }
}

// A process that has gone: no such process any more, or a zombie that only
// waits for whoever reaps orphans.
bool gone(pid_t pid) {
  // Signal 0 delivers nothing and only asks whether the process exists. Any error but ESRCH, such
  // as a lack of permission, means that it does.
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program's name stands in parentheses and may contain some itself, so the last one is
  // sought. In "42 (sleep) Z 1" the state letter is two places after it.
  const auto close = text.rfind(')');
  return close != std::string::npos && text.size() > close + 2 && text[close + 2] == 'Z';
}

// Waits for a process id that a script writes. Only text ending in a newline counts, so a
// half-written number is not taken. After 200 tries 10 ms apart, about 2 seconds, it gives -1.
pid_t pidIn(const TempDir& dir, const char* name) {
  for (int tries = 0; tries < 200; ++tries) {
    const std::string text = dir.read(name);
    if (!text.empty() && text.back() == '\n') return static_cast<pid_t>(std::stol(text));
    ::usleep(10'000);
  }
  return -1;
}

// An interpreter that hangs, with a process of its own in the background:
// both write their process ids, and $TRAP says what SIGTERM does to them
// ("-" its default, "" nothing: an ignored signal stays ignored across exec).
constexpr std::string_view kHanging =
    "#!/bin/sh\n"
    "d=$(dirname \"$0\")\n"
    "trap \"$TRAP\" TERM\n"
    "sh -c 'echo $$ > \"$1/helper.pid\"; exec sleep 600' helper \"$d\" &\n"
    "echo $$ > \"$d/leader.pid\"\n"
    "exec sleep 600\n";

struct HangCase {
  const char* what;
  const char* trap;  // the shell's trap for SIGTERM
  // Bounds for the whole run, including the wait for both process ids to be written.
  std::chrono::milliseconds atLeast, atMost;
};

TEST(ProcessRunnerTest, ABreakEndsAHungInterpreterAndAllItStartedThenReapsIt) {
  using namespace std::chrono_literals;
  const HangCase cases[] = {
      {"SIGTERM ends it", "-", 0ms, 1500ms},
      {"SIGTERM ignored: SIGKILL 2 s later", "", 1900ms, 3500ms},
  };
  for (const HangCase& c : cases) {
    clearBreakRequests();
    TempDir dir;
    dir.write("hang.sh", kHanging, true);
    ::setenv("TRAP", c.trap, 1);
    int looks = 0;
    pid_t leader = -1;
    pid_t helper = -1;
    // Handed to runInterpreter, which calls it while the script runs. Only the first call acts,
    // and it blocks until both ids are known, so the break cannot come before the helper exists.
    auto watch = [&] {
      // The keys are looked at while it runs; the break comes once both have started.
      if (++looks == 1) {
        leader = pidIn(dir, "leader.pid");
        helper = pidIn(dir, "helper.pid");
        requestBreak();
      }
    };
    const auto started = std::chrono::steady_clock::now();
    auto outcome = runInterpreter((dir.path() / "hang.sh").string(), "SORT", watch);
    const auto took = std::chrono::steady_clock::now() - started;
    ::unsetenv("TRAP");
    EXPECT_EQ(outcome, fail(FailureKind::BreakRequested)) << c.what;
    // An id of -1 from pidIn() must not get further: waitpid and kill would take it to mean any
    // child or every process.
    ASSERT_GT(leader, 0) << c.what;
    ASSERT_GT(helper, 0) << c.what;
    // Once the child has been reaped there is nothing to wait for and waitpid gives -1. A zombie
    // would give its id, a running child 0.
    EXPECT_EQ(::waitpid(leader, nullptr, WNOHANG), -1) << c.what << ": the interpreter was not reaped";
    // The helper is not a child of this process and cannot be waited for, so it is polled for up
    // to a second.
    for (int tries = 0; tries < 100 && !gone(helper); ++tries) ::usleep(10'000);
    EXPECT_TRUE(gone(helper)) << c.what << ": what the interpreter started lives on";
    EXPECT_GE(took, c.atLeast) << c.what;
    EXPECT_LE(took, c.atMost) << c.what;
  }
  // A request left pending would keep the next run from starting.
  clearBreakRequests();
}

TEST(ProcessRunnerTest, TheWaitEndsWithTheInterpreterEvenWhenWhatItStartedHoldsItsOutput) {
  TempDir dir;
  // The helper inherits the script's output and keeps it open for 30 seconds, while the script
  // itself ends at once. Reading until end of file would last as long as the helper.
  dir.write("detach.sh",
            "#!/bin/sh\nsh -c 'echo $$ > \"$1/helper.pid\"; exec sleep 30' helper "
            "\"$(dirname \"$0\")\" &\necho done\n",
            true);
  const auto started = std::chrono::steady_clock::now();
  auto outcome = runInterpreter((dir.path() / "detach.sh").string(), "SORT");
  const auto took = std::chrono::steady_clock::now() - started;
  // The helper may write its id only after the run has returned, hence the polling.
  const pid_t helper = pidIn(dir, "helper.pid");
  ASSERT_GT(helper, 0);
  EXPECT_NE(::getpgid(helper), ::getpgid(0)) << "the interpreter's group is its own";
  ::kill(helper, SIGKILL);
  // Checked after the kill, so that a failure here does not leave the helper running.
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->output, "done\n");
  EXPECT_EQ(outcome->exitStatus, 0);
  EXPECT_LT(took, std::chrono::seconds(5));
}

TEST(ProcessRunnerTest, ABreakAlreadyRequestedStartsNothing) {
  TempDir dir;
  dir.write("rec.sh", kRecorder, true);
  clearBreakRequests();
  requestBreak();
  auto outcome = runInterpreter((dir.path() / "rec.sh").string(), "SORT");
  clearBreakRequests();
  EXPECT_EQ(outcome, fail(FailureKind::BreakRequested));
  // The recorder writes args.txt as its first act, so a missing file means that it never ran.
  EXPECT_FALSE(fs::exists(dir.path() / "args.txt"));
}

TEST(InterpreterPathTest, FindsTheBundledInterpreterBesideOrInLibexec) {
  TempDir dir;
  dir.write("build/palverin", "", true);
  dir.write("build/palverin-command", "#!/bin/sh\n", true);
  dir.write("prefix/bin/palverin", "", true);
  dir.write("prefix/libexec/palverin/palverin-command", "#!/bin/sh\n", true);
  dir.write("bare/bin/palverin", "", true);
  // The right name in the right place but without execute permission, so it must be passed over.
  dir.write("bare/bin/palverin-command", "not executable\n");

  auto beside = bundledInterpreterBeside((dir.path() / "build/palverin").string());
  ASSERT_TRUE(beside);
  EXPECT_EQ(*beside, (dir.path() / "build/palverin-command").string());
  auto installed = bundledInterpreterBeside((dir.path() / "prefix/bin/palverin").string());
  ASSERT_TRUE(installed);
  // The path comes back with its ".." unresolved, and the comparison is by text, so the expected
  // value spells it the same way.
  EXPECT_EQ(*installed, (dir.path() / "prefix/bin/../libexec/palverin/palverin-command").string());
  auto none = bundledInterpreterBeside((dir.path() / "bare/bin/palverin").string());
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), FailureKind::IllegalFunctionCall);
}

}  // namespace
}  // namespace palverin
