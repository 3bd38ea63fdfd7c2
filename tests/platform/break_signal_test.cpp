#include "platform/break_signal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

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

// A crash, and any other signal whose default action ends the program.
TEST(BreakSignal, AnEndingSignalPutsTheTerminalBackAndStillEndsTheProgram) {
  for (int signal : {SIGSEGV, SIGABRT, SIGQUIT, SIGXFSZ, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(strsignal(signal));
    testing::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    termios original{};
    tcgetattr(pty.slave, &original);
    const pid_t child = fork();
    if (child == 0) {
      installSignalHandlers();
      termios raw = original;
      raw.c_lflag |= ECHO;  // a change the signal must undo
      tcsetattr(pty.slave, TCSANOW, &raw);
      static const char reset[] = "RESET";
      armTerminalRestore(pty.slave, original, reset, 5);
      raise(signal);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(pty.screenBytes(), "RESET");
    termios after{};
    tcgetattr(pty.slave, &after);
    EXPECT_EQ(after.c_lflag & ECHO, original.c_lflag & ECHO);
  }
}

// A stop gives the shell the terminal as it found it; continuing brings the
// program's modes back and asks for the screen again.
TEST(BreakSignal, AStopPutsTheTerminalBackAndContinuingReentersTheProgramsModes) {
  testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  termios original{};
  tcgetattr(pty.slave, &original);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);  // a job of its own, which a stop signal really stops
    installSignalHandlers();
    termios programModes = original;
    programModes.c_lflag ^= ECHO;
    tcsetattr(pty.slave, TCSANOW, &programModes);
    static const char reset[] = "RESET";
    armTerminalRestore(pty.slave, original, reset, 5);
    const bool resumedBefore = takeResumed();
    raise(SIGTSTP);
    termios after{};
    tcgetattr(pty.slave, &after);
    const char notes[] = {resumedBefore ? 'y' : 'n', takeResumed() ? 'y' : 'n', takeResumed() ? 'y' : 'n',
                          (after.c_lflag & ECHO) == (programModes.c_lflag & ECHO) ? 'p' : 'o'};
    [[maybe_unused]] auto written = ::write(report[1], notes, sizeof notes);
    _exit(0);
  }
  ::close(report[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the child was not stopped";
  termios whileStopped{};
  tcgetattr(pty.slave, &whileStopped);
  EXPECT_EQ(whileStopped.c_lflag & ECHO, original.c_lflag & ECHO) << "the modes stayed the program's";
  EXPECT_EQ(pty.screenBytes(), "RESET");
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  char notes[4] = {};
  EXPECT_EQ(::read(report[0], notes, sizeof notes), 4);
  ::close(report[0]);
  // Not resumed before, resumed once after, and the program's modes are back.
  EXPECT_EQ(std::string(notes, 4), "nynp");
}

}  // namespace
}  // namespace palverin
