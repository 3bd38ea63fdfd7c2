#include "platform/break_signal.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace palverin {
namespace {

// The platform's one piece of global state: signal handlers can reach
// nothing else. The request level only ever rises.
enum : int { kNoRequest = 0, kBreak = 1, kTermination = 2 };

struct SignalState {
  volatile std::sig_atomic_t request = kNoRequest;
  volatile std::sig_atomic_t restoreArmed = 0;
  volatile std::sig_atomic_t resumed = 0;
  volatile std::sig_atomic_t resized = 0;
  int ttyFd = -1;
  termios original{};
  const char* resetBytes = nullptr;
  int resetLength = 0;
};
SignalState gSignals;

// Every signal whose default action ends the program and that nothing else
// here takes: crashes, and the quit key or a kill with any other such signal.
constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS,  SIGABRT, SIGFPE,    SIGILL,
                                      SIGQUIT, SIGTRAP, SIGSYS,  SIGXCPU,   SIGXFSZ,
                                      SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};
constexpr std::array kTerminationSignals = {SIGTERM, SIGHUP};

void raiseLevel(int level) {
  if (gSignals.request < level) gSignals.request = level;
}

void onInterrupt(int) { raiseLevel(kBreak); }

void onTermination(int signal) {
  if (gSignals.request == kTermination) {
    // Asked twice: the program is not getting to its ending; end it here.
    restoreTerminalNow();
    std::signal(signal, SIG_DFL);
    raise(signal);
    return;
  }
  raiseLevel(kTermination);
}

void onCrash(int signal) {
  restoreTerminalNow();
  raise(signal);  // the handler was reset on entry: this one takes the default action
}

void handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void setBlocked(int signal, int how) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(how, &set, nullptr);
}

void writeResetBytes() {
  if (gSignals.resetLength <= 0) return;
  [[maybe_unused]] ssize_t written =
      write(gSignals.ttyFd, gSignals.resetBytes, static_cast<std::size_t>(gSignals.resetLength));
}

// Stops as the default action would, but with the terminal as the shell gave
// it; the program's modes come back when it is continued.
void onStop(int) {
  const int savedErrno = errno;
  termios programModes{};
  const bool armed = gSignals.restoreArmed != 0 && tcgetattr(gSignals.ttyFd, &programModes) == 0;
  if (armed) {
    writeResetBytes();
    tcsetattr(gSignals.ttyFd, TCSANOW, &gSignals.original);
  }
  handle(SIGTSTP, SIG_DFL, 0);
  setBlocked(SIGTSTP, SIG_UNBLOCK);
  raise(SIGTSTP);  // stopped here until SIGCONT
  setBlocked(SIGTSTP, SIG_BLOCK);
  handle(SIGTSTP, onStop, SA_RESTART);
  if (armed && gSignals.restoreArmed) tcsetattr(gSignals.ttyFd, TCSANOW, &programModes);
  errno = savedErrno;
}

// Also after a SIGSTOP, which cannot be caught: whatever ran meanwhile may
// have drawn over the screen.
void onContinue(int) { gSignals.resumed = 1; }

void onWindowChange(int) { gSignals.resized = 1; }

}  // namespace

void installSignalHandlers() {
  // SA_RESTART keeps other system calls going; poll() is never restarted, so a
  // key wait still wakes up for a break.
  handle(SIGINT, onInterrupt, SA_RESTART);
  for (int signal : kTerminationSignals) handle(signal, onTermination, SA_RESTART);
  // SA_RESETHAND is the top bit; sa_flags holds it as an int.
  for (int signal : kCrashSignals) handle(signal, onCrash, static_cast<int>(SA_RESETHAND));
  handle(SIGTSTP, onStop, SA_RESTART);
  handle(SIGCONT, onContinue, SA_RESTART);
  handle(SIGWINCH, onWindowChange, SA_RESTART);
  handle(SIGPIPE, SIG_IGN, 0);
}

void restoreDefaultSignalHandlers() {
  handle(SIGINT, SIG_DFL, 0);
  for (int signal : kTerminationSignals) handle(signal, SIG_DFL, 0);
  for (int signal : kCrashSignals) handle(signal, SIG_DFL, 0);
  handle(SIGTSTP, SIG_DFL, 0);
  handle(SIGCONT, SIG_DFL, 0);
  handle(SIGWINCH, SIG_DFL, 0);
  handle(SIGPIPE, SIG_DFL, 0);
}

bool breakRequested() { return gSignals.request >= kBreak; }
bool terminationRequested() { return gSignals.request == kTermination; }
void requestBreak() { raiseLevel(kBreak); }
void requestTermination() { raiseLevel(kTermination); }
void clearBreakRequests() { gSignals.request = kNoRequest; }

bool takeResumed() {
  if (gSignals.resumed == 0) return false;
  gSignals.resumed = 0;
  return true;
}

bool takeResized() {
  if (gSignals.resized == 0) return false;
  gSignals.resized = 0;
  return true;
}

void armTerminalRestore(int fd, const termios& original, const char* resetBytes, int resetLength) {
  gSignals.restoreArmed = 0;
  gSignals.ttyFd = fd;
  gSignals.original = original;
  gSignals.resetBytes = resetBytes;
  gSignals.resetLength = resetLength;
  gSignals.restoreArmed = 1;
}

void disarmTerminalRestore() { gSignals.restoreArmed = 0; }

void restoreTerminalNow() {
  if (!gSignals.restoreArmed) return;
  gSignals.restoreArmed = 0;
  writeResetBytes();
  tcsetattr(gSignals.ttyFd, TCSANOW, &gSignals.original);
}

}  // namespace palverin
