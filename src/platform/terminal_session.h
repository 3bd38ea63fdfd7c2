#pragma once
// The host's screen, keyboard, clock and standard streams for one run.
//
// `open` decides between the controlling terminal (drawn on, keys read in raw
// mode) and headless (no controlling terminal: the screen lives in memory,
// keys come from standard input). Keys come from standard input whenever it
// is not a terminal. Everything set up is put back by `finish` or the
// destructor, and by the signal handlers for a crash or a repeated SIGTERM.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/clock.h"
#include "console/key_source.h"
#include "console/renderer.h"
#include "console/standard_streams.h"

namespace palverin {

class TerminalModes;
class TerminalOutput;
class TerminalRenderer;
class PosixStandardStreams;

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

class TerminalSession {
 public:
  static constexpr TerminalSize kNeeded{80, 25};

  enum class Problem {
    terminalTooSmall,  // `message` is the line for standard error; exit status 1
    noCursorAddressing,  // as terminalTooSmall: TERM names a terminal that cannot place the cursor
    setUpFailed,       // the start-up failure "Error during run-time initialization"
  };
  struct StartFailure {
    Problem problem;
    std::string message;  // one line with its line end (for terminalTooSmall)
  };

  // Nothing on the screen or on disk has changed when this fails.
  [[nodiscard]] static std::expected<std::unique_ptr<TerminalSession>, StartFailure> open();

  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  [[nodiscard]] KeySource& keys() { return *keys_; }
  [[nodiscard]] Renderer& renderer() { return *renderer_; }
  [[nodiscard]] StandardStreams& streams();
  [[nodiscard]] Clock& clock() { return *clock_; }
  // A controlling terminal is drawn on (not headless).
  [[nodiscard]] bool onTerminal() const { return ttyFd_ >= 0; }

  // Puts the terminal back now: the last screen stays, the cursor goes below
  // it, or stays after the text standard output wrote there. Only the first
  // call acts; the destructor calls it.
  void finish();

 private:
  TerminalSession();
  [[nodiscard]] std::optional<StartFailure> setUpTerminal(int fd);

  int ttyFd_ = -1;
  bool finished_ = false;
  std::unique_ptr<TerminalModes> modes_;
  std::unique_ptr<TerminalOutput> output_;
  TerminalRenderer* terminalRenderer_ = nullptr;  // renderer_ when there is a terminal
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<KeySource> keys_;
  std::unique_ptr<PosixStandardStreams> streams_;
  std::unique_ptr<Clock> clock_;
};

// The line for standard error for a terminal without cursor addressing.
[[nodiscard]] std::string noCursorAddressingMessage(std::string_view term);

// The line for standard error naming the size found and the size needed.
[[nodiscard]] std::string terminalTooSmallMessage(TerminalSize found);

}  // namespace palverin
