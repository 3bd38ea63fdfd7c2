#include "platform/process_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/interpreter_path.h"

namespace palverin {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "palverin-run-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary directory";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

  void write(const fs::path& relative, std::string_view text, bool executable = false) const {
    fs::create_directories((path_ / relative).parent_path());
    std::ofstream(path_ / relative, std::ios::binary) << text;
    if (executable) fs::permissions(path_ / relative, fs::perms::owner_all);
  }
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
  explicit WorkingDirectory(const fs::path& directory) : previous_(fs::current_path()) {
    fs::current_path(directory);
  }
  ~WorkingDirectory() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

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
  const std::string hostile = "SORT /+6 <a b;touch PWNED $(touch PWNED) `touch PWNED` \"q\" 'q' * >x";
  auto outcome = runInterpreter((dir.path() / "rec.sh").string(), hostile);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->exitStatus, 0);
  EXPECT_EQ(outcome->output, "out\nerr\n");  // standard input is empty: cat ends at once
  EXPECT_EQ(dir.read("args.txt"), "2\n/C\n" + hostile + "\n");
  EXPECT_FALSE(fs::exists(dir.path() / "PWNED"));
  EXPECT_FALSE(fs::exists("PWNED"));
}

TEST(ProcessRunnerTest, HandsBackTheExitStatus) {
  TempDir dir;
  dir.write("rec.sh", kRecorder, true);
  ::setenv("EXIT_WITH", "61", 1);
  auto outcome = runInterpreter((dir.path() / "rec.sh").string(), "COPY A B");
  ::unsetenv("EXIT_WITH");
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->exitStatus, 61);
}

// The program ignores SIGPIPE and may block or catch others for its break
// handling; the interpreter must start as any program does.
TEST(ProcessRunnerTest, TheChildStartsWithEverySignalAtItsDefaultAndNoneBlocked) {
  TempDir dir;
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

  auto outcome = runInterpreter((dir.path() / "signals.sh").string(), "SORT");

  ::pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
  ::sigaction(SIGINT, &savedInt, nullptr);
  ::sigaction(SIGPIPE, &savedPipe, nullptr);
  ASSERT_TRUE(outcome);
  unsigned long long blockedInChild = ~0ULL;
  unsigned long long ignoredInChild = ~0ULL;
  ASSERT_EQ(std::sscanf(outcome->output.c_str(), "SigBlk: %llx SigIgn: %llx", &blockedInChild,
                        &ignoredInChild),
            2)
      << outcome->output;
  EXPECT_EQ(blockedInChild, 0U);
  EXPECT_EQ(ignoredInChild & ~kLibraryOwn, 0U) << std::hex << ignoredInChild;
}

TEST(ProcessRunnerTest, AProgramThatCannotBeStartedIsAnIllegalFunctionCall) {
  TempDir dir;
  dir.write("plain.txt", "not a program\n");
  dir.write("sub/x", "");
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
  ProcessRunner runner;

  ::setenv("COMSPEC", (dir.path() / "rec.sh").c_str(), 1);
  auto recorded = runner.run("COPY X Y");
  ASSERT_TRUE(recorded);
  EXPECT_EQ(dir.read("args.txt"), "2\n/C\nCOPY X Y\n");

  ::setenv("COMSPEC", (dir.path() / "missing").c_str(), 1);
  auto missing = runner.run("COPY X Y");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), FailureKind::IllegalFunctionCall);

  ::unsetenv("COMSPEC");
  WorkingDirectory inside(dir.path());
  auto copied = runner.run("COPY NOFILE.TXT Y.TXT");
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->exitStatus, 53);
  EXPECT_EQ(copied->output, "File not found - NOFILE.TXT\r\n        0 File(s) copied\r\n");
}

TEST(ProcessRunnerTest, TheBundledInterpreterRunsHostileLinesAsNamesOnly) {
  TempDir dir;
  dir.write("A.TXT", "b\r\na\r\n");
  WorkingDirectory inside(dir.path());
  for (const char* line : {"COPY A.TXT B;touch PWNED", "COPY A.TXT $(touch PWNED)",
                           "SORT <A.TXT >`touch PWNED`", "COPY A.TXT B.TXT|touch PWNED"}) {
    auto outcome = runInterpreter(bundled(), line);
    ASSERT_TRUE(outcome) << line;
    EXPECT_FALSE(fs::exists(dir.path() / "PWNED")) << line;
    EXPECT_EQ(dir.read("A.TXT"), "b\r\na\r\n") << line;
  }
  auto sorted = runInterpreter(bundled(), "sort <a.txt >SORTED.TXT");
  ASSERT_TRUE(sorted);
  EXPECT_EQ(sorted->exitStatus, 0) << sorted->output;
  EXPECT_EQ(dir.read("SORTED.TXT"), "a\r\nb\r\n");
}

TEST(InterpreterPathTest, FindsTheBundledInterpreterBesideOrInLibexec) {
  TempDir dir;
  dir.write("build/palverin", "", true);
  dir.write("build/palverin-command", "#!/bin/sh\n", true);
  dir.write("prefix/bin/palverin", "", true);
  dir.write("prefix/libexec/palverin/palverin-command", "#!/bin/sh\n", true);
  dir.write("bare/bin/palverin", "", true);
  dir.write("bare/bin/palverin-command", "not executable\n");

  auto beside = bundledInterpreterBeside((dir.path() / "build/palverin").string());
  ASSERT_TRUE(beside);
  EXPECT_EQ(*beside, (dir.path() / "build/palverin-command").string());
  auto installed = bundledInterpreterBeside((dir.path() / "prefix/bin/palverin").string());
  ASSERT_TRUE(installed);
  EXPECT_EQ(*installed, (dir.path() / "prefix/bin/../libexec/palverin/palverin-command").string());
  auto none = bundledInterpreterBeside((dir.path() / "bare/bin/palverin").string());
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), FailureKind::IllegalFunctionCall);
}

}  // namespace
}  // namespace palverin
