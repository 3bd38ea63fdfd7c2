#pragma once
// A pseudo-terminal for tests: the program's side (a terminal) and the
// keyboard-and-screen side that the test drives.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "support/child_process.h"

namespace palverin::testing {

struct PtyPair {
  int master = -1;
  int slave = -1;

  PtyPair(int columns = 80, int rows = 25) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    resize(columns, rows);
    termios modes{};
    tcgetattr(slave, &modes);
    cfmakeraw(&modes);
    tcsetattr(slave, TCSANOW, &modes);
  }
  ~PtyPair() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // Back to a line-editing terminal, as a shell leaves it.
  void cooked() const {
    termios modes{};
    tcgetattr(slave, &modes);
    modes.c_lflag |= ICANON | ECHO | ISIG;
    modes.c_iflag |= ICRNL;
    tcsetattr(slave, TCSANOW, &modes);
  }
  [[nodiscard]] bool ok() const { return master >= 0 && slave >= 0; }
  void resize(int columns, int rows) const {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master, TIOCSWINSZ, &size);
  }
  // Types bytes at the keyboard.
  void type(const std::string& bytes) const {
    [[maybe_unused]] auto written = ::write(master, bytes.data(), bytes.size());
  }
  // What the program has written to the terminal so far.
  [[nodiscard]] std::string screenBytes(int waitMs = 50) const {
    std::string bytes;
    pollfd entry{master, POLLIN, 0};
    while (poll(&entry, 1, waitMs) > 0) {
      char buffer[4096];
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
  }
};

// Runs `body` in a process of a background process group of the pseudo-
// terminal, which is its controlling terminal, with SIGTTIN ignored: every
// read of the terminal there fails with EIO. Returns what `body` returned.
inline std::string inBackgroundGroup(const PtyPair& pty, const std::function<std::string(int)>& body) {
  return inChildProcess([&] {
    setsid();
    const int terminal = ::open(ptsname(pty.master), O_RDWR);  // the controlling terminal
    return inChildProcess([&] {
      setpgid(0, 0);  // a group of its own, not the terminal's foreground group
      std::signal(SIGTTIN, SIG_IGN);
      pty.type("k");  // a key waiting, so that the terminal is read at all
      return body(terminal);
    });
  });
}

}  // namespace palverin::testing
