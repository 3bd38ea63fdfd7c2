/*
 * Opens a TerminalSession inside a child process and checks what reaches the terminal and which
 * keys it gives. The child starts a session of its own, so it has either the pseudo-terminal as
 * its controlling terminal or none at all, whatever terminal the tests were started from. Inside
 * the child the body reports by a returned string; the parent compares that string and then reads
 * the bytes the terminal received. Expectations about drawing therefore stand after the child has
 * finished, and a body that fails early says so in its string.
 */
#include "platform/terminal_session.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <functional>
#include <string>

#include "platform/break_signal.h"
#include "platform/pty_pair.h"

namespace palverin {
namespace {

// Runs `body` in a child process in a new session; with `pty` the pseudo-
// terminal becomes its controlling terminal and its standard input and
// output. Returns what `body` returned.
std::string inChild(const testing::PtyPair* pty, const std::function<std::string()>& body) {
  return testing::inChildProcess([&] {
    // Drops the inherited controlling terminal and makes the child a session leader; only a leader
    // without one gains a terminal by opening it.
    setsid();
    if (pty != nullptr) {
      const int fd = ::open(ptsname(pty->master), O_RDWR);  // becomes the controlling terminal
      // Descriptors 0 and 1 are replaced and 2 is left alone, so error output does not mix with
      // the screen bytes.
      dup2(fd, 0);
      dup2(fd, 1);
    }
    return body();
  });
}

// Tells line-by-line input from raw input: ICANON is set while the terminal gathers whole lines.
// The modes start as zero, so a descriptor that is no terminal counts as raw.
bool canonical(int fd) {
  termios modes{};
  tcgetattr(fd, &modes);
  return (modes.c_lflag & ICANON) != 0;
}

TEST(TerminalSession, TooSmallTerminalIsRefusedBeforeAnythingIsDrawn) {
  testing::PtyPair pty(70, 20);
  ASSERT_TRUE(pty.ok());
  const std::string result = inChild(&pty, [] {
    auto session = TerminalSession::open();
    if (session) return std::string("opened");
    return std::string(session.error().problem == TerminalSession::Problem::terminalTooSmall ? "small: " : "other: ") +
           session.error().message;
  });
  EXPECT_EQ(result,
            "small: palverin: the terminal is 70 x 20 (columns x rows); 80 x 25 is needed\n");
  // A refusal leaves no trace on the terminal; the message is only handed back in the error.
  EXPECT_EQ(pty.screenBytes(), "");
}

TEST(TerminalSession, DrawsInRawModeAndLeavesTheScreenWithTheCursorBelowIt) {
  testing::PtyPair pty(100, 40);
  ASSERT_TRUE(pty.ok());
  pty.cooked();
  const std::string result = inChild(&pty, [] {
    auto session = TerminalSession::open();
    if (!session) return std::string("failed: ") + session.error().message;
    // Asked while the session is open and again after finish(), so the result shows both that raw
    // mode was entered and that the old mode came back.
    std::string notes = canonical(0) ? "canonical " : "raw ";
    Screen screen;
    screen.at(1, 1).code = 'Q';
    screen.at(25, 80).code = 'Z';  // row 25 not blank: the cursor goes past it
    (*session)->renderer().present(screen);
    (*session)->finish();
    notes += canonical(0) ? "canonical" : "raw";
    return notes;
  });
  EXPECT_EQ(result, "raw canonical");
  const std::string bytes = pty.screenBytes();
  EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);  // rows 1 to 24 blanked, not the terminal
  EXPECT_NE(bytes.find("\x1b[24;1H\x1b[2K"), std::string::npos);
  EXPECT_NE(bytes.find("Q"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[?1049h"), std::string::npos);  // never the alternate screen
  // Resetting the scroll region with ESC [r moves the cursor home, so it stands between save (ESC
  // 7) and restore (ESC 8). The literals are split because "\x1b7" would be read as one longer hex
  // escape. The final line feed is there because row 25 is in use.
  const std::string ending = "\x1b[0m\x1b[?7h\x1b[?25h\x1b" "7\x1b[r\x1b" "8\x1b[25;1H\r\n";
  ASSERT_GE(bytes.size(), ending.size());
  EXPECT_EQ(bytes.substr(bytes.size() - ending.size()), ending);
}

TEST(TerminalSession, ATerminalMadeTooSmallGetsNothingUntilItHoldsTheScreenAgain) {
  testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  inChild(&pty, [&pty] {
    auto session = TerminalSession::open();
    if (!session) return std::string("failed");
    Screen screen;
    screen.at(1, 1).code = 'A';
    (*session)->renderer().present(screen);
    // Too small from here on: the S handed over next must be remembered but not sent.
    pty.resize(60, 20);  // the terminal's process group gets SIGWINCH
    screen.at(2, 1).code = 'S';
    (*session)->renderer().present(screen);
    pty.resize(80, 25);
    screen.at(3, 1).code = 'G';
    (*session)->renderer().present(screen);
    return std::string();
  });
  const std::string bytes = pty.screenBytes();
  const auto redraw = bytes.find("\x1b[2J");
  ASSERT_NE(redraw, std::string::npos) << "drawn whole once large enough again";
  // The first S anywhere is also the first S from the redraw on, so none came earlier. The next
  // line rules out that both searches found nothing.
  EXPECT_EQ(bytes.find('S'), bytes.find('S', redraw)) << "nothing drawn while too small";
  EXPECT_NE(bytes.find('S', redraw), std::string::npos);
  EXPECT_NE(bytes.find('G', redraw), std::string::npos);
}

TEST(TerminalSession, StandardOutputTextFollowsTheScreenAndKeepsTheCursor) {
  testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  inChild(&pty, [] {
    auto session = TerminalSession::open();
    if (!session) return std::string("failed");
    Screen screen;
    screen.at(3, 1).code = 'P';
    (*session)->renderer().changed(screen);
    screen.at(3, 2).code = 'R';
    (*session)->renderer().changed(screen);  // held back by the frame rate
    (*session)->streams().write("*Break*");
    // There is no finish() here: the closing sequence checked below has to come when the session
    // goes out of scope.
    return std::string();
  });
  const std::string bytes = pty.screenBytes();
  const auto held = bytes.find("R");
  const auto text = bytes.find("*Break*");
  ASSERT_NE(held, std::string::npos) << "the held frame is drawn before the text";
  ASSERT_NE(text, std::string::npos);
  EXPECT_LT(held, text);
  // No move to row 25 this time. The cursor stays behind the text just written, and only a new
  // line follows.
  const std::string ending = "*Break*\x1b[0m\x1b[?7h\x1b[?25h\x1b" "7\x1b[r\x1b" "8\r\n";
  ASSERT_GE(bytes.size(), ending.size());
  EXPECT_EQ(bytes.substr(bytes.size() - ending.size()), ending);
}

TEST(TerminalSession, WithoutAControllingTerminalItIsHeadlessWithKeysFromStandardInput) {
  const std::string result = inChild(nullptr, [] {
    int input[2];
    if (pipe(input) != 0) return std::string("pipe");
    // One key and then the end: with the write end closed, the second nextKey meets the end of the
    // input instead of waiting.
    [[maybe_unused]] auto written = ::write(input[1], "k", 1);
    ::close(input[1]);
    // Must come before open(), so that the session finds the pipe as its standard input.
    dup2(input[0], 0);
    auto session = TerminalSession::open();
    if (!session) return std::string("failed");
    auto key = (*session)->keys().nextKey(true);
    std::string notes = key && *key == Key::character('k') ? "k" : "?";
    notes += (*session)->keys().nextKey(true) == fail(FailureKind::InputExhausted) ? " end" : " ?";
    return notes;
  });
  EXPECT_EQ(result, "k end");
}

TEST(TerminalSession, SigtermAsksForTermination) {
  const std::string result = inChild(nullptr, [] {
    auto session = TerminalSession::open();
    if (!session) return std::string("failed");
    // raise() returns only after the handler has run in this thread, so the requests can be asked
    // for at once. Termination counts as a pending break too.
    raise(SIGTERM);
    return std::string((*session)->keys().terminationRequested() && (*session)->keys().breakPending() ? "yes" : "no");
  });
  EXPECT_EQ(result, "yes");
}

}  // namespace
}  // namespace palverin
