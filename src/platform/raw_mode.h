#pragma once
// The terminal's modes, changed in steps that are undone in reverse order.

#include <termios.h>

#include <vector>

#include "common/failure.h"

namespace palverin {

class TerminalModes {
 public:
  explicit TerminalModes(int fd) : fd_(fd) {}
  ~TerminalModes() { restoreAll(); }
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  // Applies `change` to the current modes, remembering the modes before it.
  template <class Change>
  [[nodiscard]] Result<> push(Change change) {
    termios current{};
    if (tcgetattr(fd_, &current) != 0) return fail(FailureKind::DeviceIoError);
    termios changed = current;
    change(changed);
    if (tcsetattr(fd_, TCSANOW, &changed) != 0) return fail(FailureKind::DeviceIoError);
    saved_.push_back(current);
    return {};
  }

  // Undoes every change, the last first.
  void restoreAll();

  // The modes before the first change (what a crash must put back).
  [[nodiscard]] const termios* original() const { return saved_.empty() ? nullptr : &saved_.front(); }

 private:
  int fd_;
  std::vector<termios> saved_;
};

// Raw keyboard input: every byte as typed, no echo, no line editing, no flow
// control, Enter kept as CR. With `keepSignals` Ctrl+C still raises SIGINT
// (for when keys come from elsewhere and the terminal only shows the screen).
// Output processing is left as it was.
void makeRaw(termios& modes, bool keepSignals);

}  // namespace palverin
