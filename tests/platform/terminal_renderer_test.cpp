/*
 * Checks the bytes TerminalRenderer sends by giving it a sink that stores each write as one string
 * and a clock that moves only when a test moves it. A test edits `screen`, hands it over through
 * present() or changed(), then compares the stored frames with literal escape sequences. Many
 * tests call settle() first, so that the full first frame is out of the way and the next change
 * counts as coming after an idle time. The later tests cover what happens when the terminal is
 * resized, invalidated or repainted.
 */
#include "platform/terminal_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palverin {
namespace {

using namespace std::chrono_literals;

// Each write() adds one element, so `frames.size()` counts writes, and a frame sent in two pieces
// would fail the size checks. The bytes are copied because a string_view does not keep them alive.
class FrameSink final : public TerminalOutput {
 public:
  void write(std::string_view bytes) override { frames.emplace_back(bytes); }
  std::vector<std::string> frames;
};

struct RendererTest : ::testing::Test {
  FrameSink sink;
  TerminalRenderer::Clock::time_point now{};
  // Declared after `sink` and `now`, which it uses, so it is built after them and destroyed before
  // them. The lambda reads `now` afresh on each call, so adding to `now` is all it takes to let
  // time pass.
  TerminalRenderer renderer{sink, [this] { return now; }};
  Screen screen;

  // Rows and columns count from 1. Only the character code changes and the attribute stays;
  // nothing wraps to the next row, so the text has to fit.
  void put(int row, int column, std::string_view text) {
    for (char c : text) screen.at(row, column++).code = static_cast<std::uint8_t>(c);
  }
  // Draws the first, full frame and forgets it.
  void settle() {
    renderer.present(screen);
    sink.frames.clear();
    // Moves well past the frame interval, so that the next changed() draws at once instead of
    // being held.
    now += 1s;
  }
};

TEST_F(RendererTest, FirstFrameBlanksRows1To24AndLeavesRow25AsItWasInOneWrite) {
  put(1, 1, "HELLO");
  screen.cursorRow = 2;
  screen.cursorColumn = 7;
  renderer.present(screen);
  ASSERT_EQ(sink.frames.size(), 1u);
  const std::string& frame = sink.frames[0];
  EXPECT_EQ(frame.find("\x1b[2J"), std::string::npos) << "no clear of the whole terminal";
  EXPECT_EQ(frame.find("\x1b[25;"), std::string::npos) << "row 25 untouched: " << frame;
  std::string blanked = "\x1b[0;37;40m";
  // One cursor move and one line erasure per row, from "\x1b[1;1H\x1b[2K" to row 24. Erasing row
  // by row is what spares row 25, which a clear of the whole terminal would wipe.
  for (int row = 1; row <= 24; ++row) blanked += "\x1b[" + std::to_string(row) + ";1H\x1b[2K";
  EXPECT_NE(frame.find(blanked), std::string::npos) << frame;
  EXPECT_NE(frame.find("\x1b[1;1H\x1b[0;37;40mHELLO\x1b[0m"), std::string::npos) << frame;
  // Position 0 means the frame must open by hiding the cursor and turning autowrap off. The tail
  // undoes both at the very end, with the cursor placed before it is shown again.
  EXPECT_EQ(frame.find("\x1b[?25l\x1b[?7l"), 0u);
  const std::string tail = "\x1b[0m\x1b[?7h\x1b[2;7H\x1b[?25h";
  EXPECT_EQ(frame.substr(frame.size() - tail.size()), tail);

  // The program's own writing on row 25 is drawn, with autowrap off.
  sink.frames.clear();
  // The bottom right corner, where a terminal with autowrap on could scroll the window. Code 0xB3
  // has to come out as the box-drawing character U+2502.
  screen.at(25, 80).code = 0xB3;
  renderer.present(screen);
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_NE(sink.frames[0].find("\x1b[?7l\x1b[25;80H\x1b[0;37;40m\u2502\x1b[0m\x1b[?7h"),
            std::string::npos)
      << sink.frames[0];
}

TEST_F(RendererTest, LaterFramesDrawOnlyTheChangedStretchOfEachRow) {
  settle();
  put(3, 10, "AB");
  put(3, 15, "C");   // cells 12 to 14 unchanged but inside the stretch
  put(7, 80, "\x01");
  screen.cursorRow = 7;
  screen.cursorColumn = 80;
  renderer.present(screen);
  ASSERT_EQ(sink.frames.size(), 1u);
  // Row 3 changed from column 10 to column 15, so six characters go out after a single cursor
  // move. Comparing the whole frame also proves that no other row was touched.
  EXPECT_EQ(sink.frames[0],
            "\x1b[?25l\x1b[?7l"
            "\x1b[3;10H\x1b[0;37;40mAB   C"
            "\x1b[7;80H\u263A"  // the attribute is already set
            "\x1b[0m\x1b[?7h\x1b[7;80H\x1b[?25h");
}

TEST_F(RendererTest, NothingChangedWritesNothingAndACursorMoveOnlyTheCursor) {
  settle();
  renderer.present(screen);
  EXPECT_TRUE(sink.frames.empty());
  screen.cursorRow = 12;
  screen.cursorColumn = 40;
  renderer.present(screen);
  ASSERT_EQ(sink.frames.size(), 1u);
  // A bare cursor move: no hiding, no autowrap switch and no colours around it.
  EXPECT_EQ(sink.frames[0], "\x1b[12;40H");
}

TEST_F(RendererTest, ChangesWithinAFrameIntervalAreHeldUntilPresentOrTheNextInterval) {
  settle();
  put(1, 1, "A");
  renderer.changed(screen);  // idle before: drawn at once
  EXPECT_EQ(sink.frames.size(), 1u);
  for (char c = 'B'; c <= 'K'; ++c) {  // ten changes in 10 ms
    now += 1ms;
    put(1, 1, std::string(1, c));
    renderer.changed(screen);
  }
  EXPECT_EQ(sink.frames.size(), 1u);   // the burst is held back
  // The clock now stands 30 ms after "A" was drawn, while the burst ended at 10 ms. The test thus
  // needs a frame interval longer than 10 ms and no longer than 30 ms. Of the burst only its last
  // letter, K, is looked for.
  now += 20ms;
  put(2, 1, "X");
  renderer.changed(screen);
  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_NE(sink.frames[1].find("\x1b[1;1H\x1b[0;37;40mK"), std::string::npos) << sink.frames[1];
  EXPECT_NE(sink.frames[1].find("\x1b[2;1HX"), std::string::npos);

  put(3, 1, "Y");
  renderer.changed(screen);  // within the interval again
  EXPECT_EQ(sink.frames.size(), 2u);
  renderer.present(screen);   // before a key wait: drawn at once
  ASSERT_EQ(sink.frames.size(), 3u);
  EXPECT_NE(sink.frames[2].find("Y"), std::string::npos);
}

TEST_F(RendererTest, FlushDrawsAHeldFrame) {
  settle();
  put(1, 1, "A");
  renderer.changed(screen);
  // The clock has not moved since "A" was drawn, so this change is held until flush(). The flushed
  // frame starts at column 2, as "A" already stands on the terminal; a second flush() finds
  // nothing held and writes nothing.
  put(1, 2, "B");
  renderer.changed(screen);
  ASSERT_EQ(sink.frames.size(), 1u);
  renderer.flush();
  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_NE(sink.frames[1].find("\x1b[1;2H\x1b[0;37;40mB"), std::string::npos);
  renderer.flush();
  EXPECT_EQ(sink.frames.size(), 2u);
}

TEST_F(RendererTest, AttributesOtherThanNormalGetTheirColours) {
  settle();
  // The low four bits are the foreground, the high four the background. 0x4F splits into 15,
  // bright white (97), and 4, red (41); 0x01 into 1, blue (34), and 0, black (40). Red and blue
  // swap numbers between the attribute and the escape sequence: 4 becomes 1 and 1 becomes 4.
  screen.at(5, 1) = Cell{'R', 0x4F};  // bright white on red
  screen.at(5, 2) = Cell{'b', 0x01};  // blue on black
  renderer.present(screen);
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_NE(sink.frames[0].find("\x1b[5;1H\x1b[0;97;41mR\x1b[0;34;40mb"), std::string::npos) << sink.frames[0];
}

TEST_F(RendererTest, AtTheEndTheCursorGoesToRow25OrPastItWhenItIsUsed) {
  settle();
  EXPECT_EQ(renderer.cursorBelowScreen(), "\x1b[25;1H");
  // With text on row 25 the line feed moves on from it, so that what is printed next does not
  // overwrite it.
  put(25, 3, "x");
  renderer.present(screen);
  EXPECT_EQ(renderer.cursorBelowScreen(), "\x1b[25;1H\r\n");
}

TEST_F(RendererTest, BeepIsOneBell) {
  renderer.beep();
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0], "\a");
}

TEST_F(RendererTest, AfterInvalidateTheNextFrameRedrawsEverything) {
  settle();
  renderer.invalidate();
  EXPECT_FALSE(renderer.hasDrawn());
  // The screen is the same as in settle(), so without invalidate() this would write nothing.
  // Unlike the first frame, this one clears the whole terminal and draws row 25 too.
  renderer.present(screen);
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_NE(sink.frames[0].find("\x1b[2J"), std::string::npos);
  EXPECT_NE(sink.frames[0].find("\x1b[25;1H"), std::string::npos);
}

TEST_F(RendererTest, RepaintClearsTheTerminalAndDrawsTheLatestScreenWhole) {
  put(2, 1, "SHOWN");
  settle();
  put(2, 1, "HELD!");
  screen.cursorRow = 4;
  screen.cursorColumn = 9;
  renderer.changed(screen);
  now += 1ms;
  put(2, 1, "LATER");
  renderer.changed(screen);  // within the frame interval: held
  ASSERT_EQ(sink.frames.size(), 1u);
  sink.frames.clear();
  // repaint() is given no screen, yet must show "LATER", which has only reached the renderer as a
  // held change.
  renderer.repaint();
  ASSERT_EQ(sink.frames.size(), 1u);
  const std::string& frame = sink.frames[0];
  EXPECT_NE(frame.find("\x1b[H\x1b[2J"), std::string::npos) << frame;
  EXPECT_NE(frame.find("LATER"), std::string::npos);
  for (int row = 1; row <= 25; ++row)
    EXPECT_NE(frame.find("\x1b[" + std::to_string(row) + ";1H"), std::string::npos) << row;
  EXPECT_NE(frame.find("\x1b[4;9H"), std::string::npos);

  // Once text stands past the screen, a repaint would wipe it: nothing is drawn.
  renderer.invalidate();
  sink.frames.clear();
  renderer.repaint();
  EXPECT_TRUE(sink.frames.empty());
}

TEST_F(RendererTest, WhileTheTerminalIsTooSmallNothingIsDrawnThenTheLatestScreenWhole) {
  put(2, 1, "BEFORE");
  settle();
  renderer.resized(false);
  put(2, 1, "DURING");
  renderer.changed(screen);
  // Lets the frame interval pass, so that the small window alone can be the reason why nothing is
  // drawn.
  now += 1s;
  put(3, 1, "LATER");
  screen.cursorRow = 3;
  screen.cursorColumn = 6;
  renderer.present(screen);
  renderer.flush();
  renderer.repaint();  // a continue after a stop while small
  EXPECT_TRUE(sink.frames.empty());

  // The resize itself draws, without another present(). Text handed over by changed() and by
  // present() during the small spell must both appear.
  renderer.resized(true);
  ASSERT_EQ(sink.frames.size(), 1u);
  const std::string& frame = sink.frames[0];
  EXPECT_NE(frame.find("\x1b[H\x1b[2J"), std::string::npos) << frame;
  EXPECT_NE(frame.find("DURING"), std::string::npos);
  EXPECT_NE(frame.find("LATER"), std::string::npos);
  for (int row = 1; row <= 25; ++row)
    EXPECT_NE(frame.find("\x1b[" + std::to_string(row) + ";1H"), std::string::npos) << row;
  EXPECT_NE(frame.find("\x1b[3;6H\x1b[?25h"), std::string::npos);

  // A resize between two sizes that hold the screen draws it whole too.
  sink.frames.clear();
  renderer.resized(true);
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_NE(sink.frames[0].find("\x1b[2J"), std::string::npos);
}

TEST_F(RendererTest, ATerminalTooSmallShowsItsNoteAloneUntilTheScreenFitsAgain) {
  put(2, 1, "BEFORE");
  settle();
  renderer.resized(false, "NEEDS 80 x 25");
  ASSERT_EQ(sink.frames.size(), 1u);
  // Plain video, autowrap on (the window may be narrower than the note), the
  // window cleared, then the note.
  EXPECT_EQ(sink.frames[0], "\x1b[0m\x1b[?7h\x1b[H\x1b[2JNEEDS 80 x 25");
  put(2, 1, "DURING");
  renderer.present(screen);
  EXPECT_EQ(sink.frames.size(), 1u);
  renderer.resized(true);
  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_NE(sink.frames[1].find("\x1b[H\x1b[2J"), std::string::npos);
  EXPECT_NE(sink.frames[1].find("DURING"), std::string::npos);
}

// Stopped and continued while still too small: the shell had the window
// meanwhile, so the note is said again rather than left to whatever stands.
TEST_F(RendererTest, AWindowStillTooSmallAfterAStopShowsItsNoteAgain) {
  put(2, 1, "BEFORE");
  settle();
  renderer.resized(false, "NEEDS 80 x 25");
  ASSERT_EQ(sink.frames.size(), 1u);
  // With a note given, repaint() writes it again; in the test above, where resized(false) came
  // without one, it writes nothing.
  renderer.repaint();
  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_EQ(sink.frames[1], sink.frames[0]);
  renderer.resized(true);
  ASSERT_EQ(sink.frames.size(), 3u);
  EXPECT_NE(sink.frames[2].find("BEFORE"), std::string::npos);
  renderer.repaint();  // fits again: the screen, not the note
  ASSERT_EQ(sink.frames.size(), 4u);
  EXPECT_EQ(sink.frames[3].find("NEEDS"), std::string::npos);
}

TEST_F(RendererTest, ATerminalTooSmallBeforeTheFirstFrameGetsTheFirstFrameOnceLargeEnough) {
  renderer.resized(false);
  put(1, 1, "FIRST");
  renderer.present(screen);
  EXPECT_TRUE(sink.frames.empty());
  renderer.resized(true);
  ASSERT_EQ(sink.frames.size(), 1u);
  // Erasing row 24 on its own belongs to the blanking of a first frame, here put off until the
  // window is large enough.
  EXPECT_NE(sink.frames[0].find("\x1b[24;1H\x1b[2K"), std::string::npos);
  EXPECT_NE(sink.frames[0].find("FIRST"), std::string::npos);
}

}  // namespace
}  // namespace palverin
