#pragma once
// The break request and the host's signals.
//
// SIGINT sets the break request at any moment; SIGTERM and SIGHUP set it
// together with the termination request (a second one restores the terminal
// and ends the program at once, for a program stuck where it cannot look).
// A crash signal (SEGV, BUS, ABRT, FPE, ILL) and every other signal that
// would end the program (QUIT, USR1, ALRM, XFSZ...) puts the terminal back with
// async-signal-safe calls only and is then raised again. SIGTSTP (kill -TSTP,
// or Ctrl+Z where the terminal keeps its signals) puts the terminal back before
// the program stops and re-enters raw mode when it continues; SIGCONT then asks
// for the screen to be drawn again, as SIGWINCH does. SIGPIPE is ignored so that a closed
// standard output shows as a failed write.

#include <termios.h>

namespace palverin {

void installSignalHandlers();
void restoreDefaultSignalHandlers();

[[nodiscard]] bool breakRequested();
[[nodiscard]] bool terminationRequested();
void requestBreak();
void requestTermination();
void clearBreakRequests();  // for tests

// The program has been continued after a stop since the last call: the
// terminal shows something else now and wants the whole screen again.
[[nodiscard]] bool takeResumed();

// The terminal has changed size (SIGWINCH) since the last call.
[[nodiscard]] bool takeResized();

// What a signal handler or exit needs to put the terminal back: the descriptor,
// its original modes and the bytes that reset the display. `resetBytes` must
// stay valid until disarmed.
void armTerminalRestore(int fd, const termios& original, const char* resetBytes, int resetLength);
void disarmTerminalRestore();
// Puts the terminal back now, if armed; async-signal-safe.
void restoreTerminalNow();

}  // namespace palverin
