// A run killed outright (SIGKILL: no break handling, nothing cleaned up)
// takes its interpreter with it: nothing of the run writes in the directory
// after it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/ledger_dir.h"

namespace palverin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The processes whose parent is `parent`.
std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    // After the name: the state, then the parent's id.
    if (std::stol(text.substr(close + 4)) == parent) children.push_back(std::stoi(name));
  }
  return children;
}

// The state letter of a process ('T' stopped, 'Z' ended), '-' when gone.
char stateOf(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '-' : text[close + 2];
}

// Starts the program headless in `dir`, the bundled interpreter its own, its
// keys from `keys`: a file outside the directory, so that a descriptor the
// interpreter inherits is never taken for one it opened at work.
pid_t startRun(const LedgerDir& dir, const std::filesystem::path& keys) {
  const pid_t run = ::fork();
  if (run == 0) {
    ::setsid();
    if (::chdir(dir.root().c_str()) != 0) ::_exit(100);
    ::dup2(::open(keys.c_str(), O_RDONLY), 0);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::unsetenv("COMSPEC");
    const std::string program = std::string(PALVERIN_BINARY_DIR) + "/palverin";
    ::execl(program.c_str(), program.c_str(), nullptr);
    ::_exit(101);
  }
  return run;
}

// Whether `process` is the bundled interpreter with a file of `dir` open:
// past its start, so at work on a command line. A child seen before its exec,
// or one still starting, could be killed before it has arranged to end with
// its parent; it then refuses to work at all, which is not what is tested.
bool atWorkIn(pid_t process, const LedgerDir& dir) {
  std::error_code error;
  const fs::path proc = "/proc/" + std::to_string(process);
  if (fs::read_symlink(proc / "exe", error).filename() != "palverin-command") return false;
  const std::string inside = fs::weakly_canonical(dir.root()).string() + "/";
  for (const auto& fd : fs::directory_iterator(proc / "fd", error)) {
    if (fs::read_symlink(fd.path(), error).string().starts_with(inside)) return true;
  }
  return false;
}

// Kills the run once its interpreter is working, and says how that
// interpreter ended. Run where orphans come back to this process, so that
// the interpreter can be waited for.
std::string killTheRunAndSeeItsInterpreterEnd(const LedgerDir& dir, const std::filesystem::path& keys) {
  const pid_t run = startRun(dir, keys);
  std::vector<pid_t> interpreters;
  int status = 0;
  bool atWork = false;
  while (!atWork && ::waitpid(run, &status, WNOHANG) == 0) {
    interpreters = childrenOf(run);
    atWork = interpreters.size() == 1 && atWorkIn(interpreters.front(), dir);
    if (!atWork) std::this_thread::sleep_for(1ms);
  }
  if (!atWork) return "the run ended before an interpreter was seen at work";
  // Held still, it cannot end its command by itself between the look and the
  // kill; a stopped process still gets the signal of its parent's death.
  const pid_t interpreter = interpreters.front();
  ::kill(interpreter, SIGSTOP);
  while (stateOf(interpreter) == 'R' || stateOf(interpreter) == 'S' || stateOf(interpreter) == 'D')
    std::this_thread::sleep_for(1ms);
  if (stateOf(interpreter) != 'T') {
    ::kill(run, SIGKILL);
    ::waitpid(run, &status, 0);
    ::waitpid(interpreter, &status, 0);
    return "ended its command before it was held";
  }
  ::kill(run, SIGKILL);
  ::waitpid(run, &status, 0);
  ::kill(interpreter, SIGCONT);
  if (::waitpid(interpreter, &status, 0) != interpreter) return "the interpreter was not ours";
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL ? "killed" : "signal " + std::to_string(WTERMSIG(status));
  return "went on to exit with " + std::to_string(WEXITSTATUS(status));
}

TEST(KilledRun, ASigkillDuringIndexPreparationKillsTheInterpreterAtOnce) {
  LedgerDir dir;
  // Enough records that the sort and the copies take a while.
  std::string index;
  for (int n = 0; n < 200'000; ++n) index += std::to_string(10000 + n % 90000) + "SMITH AND SONS\r\n";
  dir.write("LEDGER.NDX", index);
  LedgerDir elsewhere;
  elsewhere.write("KEYS", "\x1b\r");
  // A command that ends before the interpreter is held is tried again with a
  // new run, twice at most: the case is a kill while it still works.
  std::string ended;
  for (int attempt = 0; attempt < 3 && (attempt == 0 || ended == "ended its command before it was held"); ++attempt) {
    for (const char* made : {"LEDGER.NEW", "LEDGER.SRT", "LEDGER.OLD"}) std::filesystem::remove(dir.path(made));
    dir.write("LEDGER.NDX", index);
    ended = inChildProcess([&] {
      ::prctl(PR_SET_CHILD_SUBREAPER, 1);
      return killTheRunAndSeeItsInterpreterEnd(dir, elsewhere.path("KEYS"));
    });
  }
  EXPECT_EQ(ended, "killed");
}

}  // namespace
}  // namespace palverin::testing
