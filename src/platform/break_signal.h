#pragma once
// The break request and the host's signals.
//
// SIGINT sets the break request at any moment; SIGTERM and SIGHUP set it
// together with the termination request (a second one restores the terminal
// and ends the program at once, for a program stuck where it cannot look).
// A crash signal (SEGV, BUS, ABRT, FPE, ILL) puts the terminal back with
// async-signal-safe calls only and is then raised again. SIGPIPE is ignored so
// that a closed standard output shows as a failed write.

#include <termios.h>

namespace palverin {

void installSignalHandlers();
void restoreDefaultSignalHandlers();

[[nodiscard]] bool breakRequested();
[[nodiscard]] bool terminationRequested();
void requestBreak();
void requestTermination();
void clearBreakRequests();  // for tests

// What a signal handler or exit needs to put the terminal back: the descriptor,
// its original modes and the bytes that reset the display. `resetBytes` must
// stay valid until disarmed.
void armTerminalRestore(int fd, const termios& original, const char* resetBytes, int resetLength);
void disarmTerminalRestore();
// Puts the terminal back now, if armed; async-signal-safe.
void restoreTerminalNow();

}  // namespace palverin
