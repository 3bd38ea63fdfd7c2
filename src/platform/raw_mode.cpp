/*
 * Strips a terminal's modes down to raw input and puts the earlier modes back from the saved
 * stack.
 */
#include "platform/raw_mode.h"

namespace palverin {

void TerminalModes::restoreAll() {
  while (!saved_.empty()) {
    tcsetattr(fd_, TCSANOW, &saved_.back());
    // Popped even when tcsetattr failed, so the loop ends and a second call undoes nothing.
    saved_.pop_back();
  }
}

void makeRaw(termios& modes, bool keepSignals) {
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  if (!keepSignals) modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  // CSIZE masks all the size bits, so it is cleared before CS8 is set.
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
}

}  // namespace palverin
