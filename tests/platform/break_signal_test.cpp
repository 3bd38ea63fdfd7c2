#include "platform/break_signal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/pty_pair.h"

namespace palverin {
namespace {

TEST(BreakSignal, SigintIsABreakAndSighupATermination) {
  installSignalHandlers();
  clearBreakRequests();
  raise(SIGINT);
  EXPECT_TRUE(breakRequested());
  EXPECT_FALSE(terminationRequested());
  raise(SIGHUP);
  EXPECT_TRUE(breakRequested());
  EXPECT_TRUE(terminationRequested());
  clearBreakRequests();
  restoreDefaultSignalHandlers();
}

TEST(BreakSignal, ACrashPutsTheTerminalBackAndStillKillsTheProgram) {
  testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  termios original{};
  tcgetattr(pty.slave, &original);
  const pid_t child = fork();
  if (child == 0) {
    installSignalHandlers();
    termios raw = original;
    raw.c_lflag |= ECHO;  // a change the crash must undo
    tcsetattr(pty.slave, TCSANOW, &raw);
    static const char reset[] = "RESET";
    armTerminalRestore(pty.slave, original, reset, 5);
    raise(SIGSEGV);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_EQ(pty.screenBytes(), "RESET");
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_EQ(after.c_lflag & ECHO, original.c_lflag & ECHO);
}

}  // namespace
}  // namespace palverin
