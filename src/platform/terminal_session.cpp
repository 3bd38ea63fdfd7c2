#include "platform/terminal_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/text.h"
#include "platform/break_signal.h"
#include "platform/interrupted_calls.h"
#include "platform/posix_standard_streams.h"
#include "platform/raw_mode.h"
#include "platform/stdin_key_source.h"
#include "platform/system_clock.h"
#include "platform/terminal_capabilities.h"
#include "platform/terminal_output.h"
#include "platform/terminal_renderer.h"
#include "platform/tty_key_source.h"

namespace palverin {
namespace {

// The size of the terminal; {0, 0} when it does not say (some pseudo-terminals).
std::optional<TerminalSize> sizeOf(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row};
}

bool tooSmall(TerminalSize size) {
  if (size.columns == 0 && size.rows == 0) return false;
  return size.columns < TerminalSession::kNeeded.columns || size.rows < TerminalSession::kNeeded.rows;
}

// Short lines, so that even a small window shows them whole.
std::string tooSmallNote(TerminalSize found) {
  const TerminalSize needed = TerminalSession::kNeeded;
  return concat("palverin needs ", needed.columns, " x ", needed.rows, "\r\n(columns x rows);\r\nthis window is ",
                found.columns, " x ", found.rows, ".\r\nMake it larger to go on.");
}

// What the terminal has been through since the last look: a stop (the shell
// had it meanwhile) or a change of size. The screen is drawn again, whole,
// once it fits.
void catchUp(TerminalRenderer& renderer, int fd) {
  const bool resumed = takeResumed();
  if (takeResized()) {
    const std::optional<TerminalSize> size = sizeOf(fd);
    const bool fits = !size || !tooSmall(*size);
    renderer.resized(fits, fits ? std::string() : tooSmallNote(*size));
  } else if (resumed) {
    renderer.repaint();
  }
}

TerminalSession::StartFailure setUpFailed() {
  return {TerminalSession::Problem::setUpFailed, "Error during run-time initialization"};
}

}  // namespace

std::string noCursorAddressingMessage(std::string_view term) {
  return "palverin: the terminal (TERM=" + std::string(term) + ") has no cursor addressing; an " +
         std::to_string(TerminalSession::kNeeded.columns) + " x " + std::to_string(TerminalSession::kNeeded.rows) +
         " terminal with cursor addressing is needed\n";
}

std::string terminalTooSmallMessage(TerminalSize found) {
  auto size = [](TerminalSize s) { return std::to_string(s.columns) + " x " + std::to_string(s.rows); };
  return "palverin: the terminal is " + size(found) + " (columns x rows); " +
         size(TerminalSession::kNeeded) + " is needed\n";
}

TerminalSession::TerminalSession() : clock_(std::make_unique<SystemClock>()) {}

std::expected<std::unique_ptr<TerminalSession>, TerminalSession::StartFailure> TerminalSession::open() {
  std::unique_ptr<TerminalSession> session(new TerminalSession());
  const int fd = retried([] { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); });
  if (fd >= 0) {
    if (auto problem = session->setUpTerminal(fd)) return std::unexpected(*problem);
  } else {
    session->renderer_ = std::make_unique<HeadlessRenderer>();
    session->keys_ = std::make_unique<StdinKeySource>(STDIN_FILENO);
    session->streams_ = std::make_unique<PosixStandardStreams>();
  }
  installSignalHandlers();
  return session;
}

std::optional<TerminalSession::StartFailure> TerminalSession::setUpTerminal(int fd) {
  ttyFd_ = fd;  // closed by the destructor from here on
  const char* term = std::getenv("TERM");
  if (!hasCursorAddressing(term == nullptr ? "" : term))
    return StartFailure{Problem::noCursorAddressing, noCursorAddressingMessage(term)};
  const std::optional<TerminalSize> size = sizeOf(fd);
  if (!size) return setUpFailed();
  if (tooSmall(*size)) return StartFailure{Problem::terminalTooSmall, terminalTooSmallMessage(*size)};

  // Keys typed at the terminal when standard input is the terminal; from the
  // redirected input otherwise, and then Ctrl+C at the terminal still interrupts.
  const bool keysFromTerminal = isatty(STDIN_FILENO) == 1;
  modes_ = std::make_unique<TerminalModes>(fd);
  if (!modes_->push([&](termios& modes) { makeRaw(modes, !keysFromTerminal); })) return setUpFailed();
  const std::string_view reset = terminalSignalResetBytes();
  armTerminalRestore(fd, *modes_->original(), reset.data(), static_cast<int>(reset.size()));
  std::atexit(restoreTerminalNow);  // a safety net should the program leave through exit()

  output_ = std::make_unique<FdOutput>(fd);
  auto renderer = std::make_unique<TerminalRenderer>(*output_);
  renderer->setLook(terminalLookFromEnvironment());
  terminalRenderer_ = renderer.get();
  renderer_ = std::move(renderer);
  // Looked at before each frame and at each look at the keyboard.
  auto redrawWhenNeeded = [renderer = terminalRenderer_, fd] { catchUp(*renderer, fd); };
  terminalRenderer_->setFrameHook(redrawWhenNeeded);
  if (keysFromTerminal) {
    auto keys = std::make_unique<TtyKeySource>(fd);
    keys->setWakeHook(redrawWhenNeeded);
    keys_ = std::move(keys);
  } else {
    auto keys = std::make_unique<StdinKeySource>(STDIN_FILENO);
    keys->setWakeHook(redrawWhenNeeded);
    keys_ = std::move(keys);
  }
  streams_ = std::make_unique<PosixStandardStreams>();
  const bool textOnScreen = streams_->outputIsConsole();
  streams_->setBeforeWrite([renderer = terminalRenderer_, textOnScreen] {
    // The screen first, then the text after it; the terminal then no longer
    // shows only the screen.
    renderer->flush();
    if (textOnScreen) renderer->invalidate();
  });
  return std::nullopt;
}

StandardStreams& TerminalSession::streams() { return *streams_; }

void TerminalSession::finish() {
  if (finished_) return;
  finished_ = true;
  if (terminalRenderer_ != nullptr) {
    const std::optional<char> lastText = streams_->lastByteOnConsole();
    if (!lastText) terminalRenderer_->flush();
    const bool drawn = terminalRenderer_->hasDrawn();
    output_->write(terminalResetBytes());
    if (lastText && *lastText != '\n')
      output_->write("\r\n");
    else if (!lastText && drawn)
      output_->write(terminalRenderer_->cursorBelowScreen());
  }
  if (modes_) modes_->restoreAll();
  disarmTerminalRestore();
  restoreDefaultSignalHandlers();
}

TerminalSession::~TerminalSession() {
  finish();
  if (ttyFd_ >= 0) ::close(ttyFd_);
}

}  // namespace palverin
