// Writing to the screen: the fit rule, the wrap, line ends and scrolling inside
// the text window, the control codes, clearing and setting the window.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/console_rig.h"

namespace palverin {
namespace {

using testing::ConsoleRig;
using testing::repeat;
using testing::rowText;
using testing::screenText;

struct WriteCase {
  const char* name;
  std::function<void(Console&)> act;
  std::string screen;  // screenText of the result
  int cursorRow;
  int cursorColumn;  // the visible cursor
};

// Each case on a console of its own: the screen and the cursor it leaves.
void expectWrites(const std::vector<WriteCase>& cases) {
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ConsoleRig f;
    test.act(f.console);
    EXPECT_EQ(screenText(f.console.screen()), test.screen);
    EXPECT_EQ(f.console.screen().cursorRow, test.cursorRow);
    EXPECT_EQ(f.console.screen().cursorColumn, test.cursorColumn);
  }
}

TEST(ConsoleWriting, FitRuleWrapAndLineEnds) {
  const std::string x80 = repeat('x', 80);
  const std::vector<WriteCase> cases = {
      {"showLine of 80 characters leaves no empty row",
       [&](Console& c) { c.showLine(x80); c.showText("n"); }, x80 + "\nn", 2, 2},
      {"showText of 80 characters leaves the wrap pending",
       [&](Console& c) { c.showText(x80); }, x80, 1, 80},
      {"one character at the pending wrap starts a new row",
       [&](Console& c) { c.showText(x80); c.showText("a"); }, x80 + "\na", 2, 2},
      {"the empty text at the pending wrap moves nothing",
       [&](Console& c) { c.showText(x80); c.showText(""); c.showText("b"); }, x80 + "\nb", 2, 2},
      {"CR at the pending wrap gives two line ends",
       [&](Console& c) { c.showText(x80); c.showText("\r"); c.showText("c"); },
       x80 + "\n\nc", 3, 2},
      {"showLine of the empty text is one line end",
       [](Console& c) { c.showLine(""); c.showText("d"); }, "\nd", 2, 2},
      {"41 characters with 40 columns left go to the next row",
       [](Console& c) { c.showText(repeat('a', 40)); c.showText(repeat('b', 41)); },
       repeat('a', 40) + "\n" + repeat('b', 41), 2, 42},
      {"41 characters with 41 columns left stay on the row",
       [](Console& c) { c.showText(repeat('a', 39)); c.showText(repeat('b', 41)); },
       repeat('a', 39) + repeat('b', 41), 1, 80},
      {"a long text from column 1 wraps by the pending wrap",
       [](Console& c) { c.showText(repeat('a', 100)); }, repeat('a', 80) + "\n" + repeat('a', 20),
       2, 21},
      {"a long text from inside a row starts on a new row",
       [](Console& c) { c.showText("ab"); c.showText(repeat('z', 100)); },
       "ab\n" + repeat('z', 80) + "\n" + repeat('z', 20), 3, 21},
      {"a number text that fits exactly stays on the row",
       [](Console& c) { c.showText(repeat('a', 77)); c.showNumber(5); }, repeat('a', 77) + " 5", 1,
       80},
      {"a number text counts both blanks for the fit rule",
       [](Console& c) { c.showText(repeat('a', 77)); c.showNumber(12); },
       repeat('a', 77) + "\n 12", 2, 5},
      {"LF and CR inside a text are line ends",
       [](Console& c) { c.showText("a\nb\rc"); }, "a\nb\nc", 3, 2},
  };
  expectWrites(cases);
}

TEST(ConsoleWriting, ControlCodes) {
  const std::vector<WriteCase> cases = {
      {"tab to the next stop", [](Console& c) { c.showText("a\tb"); }, "a       b", 1, 10},
      {"tab from a stop writes a whole stop",
       [](Console& c) { c.showText("12345678\tX"); }, "12345678        X", 1, 18},
      {"tab in column 80 writes one blank and leaves the wrap pending",
       [](Console& c) { c.showText(repeat('a', 79)); c.showText("\t"); c.showText("Z"); },
       repeat('a', 79) + "\nZ", 2, 2},
      {"11 goes to the top row, column 1",
       [](Console& c) { c.showLine("first"); c.showText("ab\vZ"); }, "Zirst\nab", 1, 2},
      {"12 clears the window",
       [](Console& c) { c.showLine("gone"); c.showText("ab\fZ"); }, "Z", 1, 2},
      {"28 moves right",
       [](Console& c) { c.showText("abc\x1d\x1d\x1cZ"); }, "abZ", 1, 4},
      {"28 in column 80 goes to the next row",
       [](Console& c) { c.showText(repeat('a', 79) + "\x1cZ"); },
       repeat('a', 79) + "\nZ", 2, 2},
      {"29 in column 1 goes to column 80 of the row above",
       [](Console& c) { c.showLine("a"); c.showText("\x1dZ"); }, "a" + repeat(' ', 78) + "Z", 1,
       80},
      {"29 in column 1 of the top row stays",
       [](Console& c) { c.showText("\x1dZ"); }, "Z", 1, 2},
      {"30 goes up, not above the top row",
       [](Console& c) { c.showLine("a"); c.showText("\x1e\x1e" "Z"); }, "Z", 1, 2},
      {"31 goes down",
       [](Console& c) { c.showText("a\x1f" "Z"); }, "a\n Z", 2, 3},
      {"a cursor move gives up the pending wrap at column 80",
       [](Console& c) { c.showText(repeat('a', 80) + "\x1f" "Z"); },
       repeat('a', 80) + "\n" + repeat(' ', 79) + "Z", 2, 80},
  };
  expectWrites(cases);
}

TEST(ConsoleWriting, CursorMovesStopAtTheBottomRow) {
  ConsoleRig f;
  ASSERT_TRUE(f.console.setTextWindow(3, 4));
  f.console.showText("\x1f\x1f\x1f" "A");  // down: only one row to go
  EXPECT_EQ(rowText(f.console.screen(), 4), "A");
  f.console.showText(repeat('b', 78));     // now in column 80
  f.console.showText("\x1c");              // right on the bottom row stays in column 80
  f.console.showText("C");
  EXPECT_EQ(rowText(f.console.screen(), 4), "A" + repeat('b', 78) + "C");
  EXPECT_EQ(rowText(f.console.screen(), 5), "");
}

TEST(ConsoleWriting, BellBeepsWithoutMoving) {
  ConsoleRig f;
  f.console.showText("ab\acd");
  EXPECT_EQ(rowText(f.console.screen(), 1), "abcd");
  EXPECT_EQ(f.renderer.beeps(), 1);
}

TEST(ConsoleWriting, CodesWithoutActionAreWrittenAsSymbols) {
  ConsoleRig f;
  std::string codes;
  for (int c : {0, 1, 2, 3, 4, 5, 6, 8, 14, 15, 20, 26, 27}) codes.push_back(static_cast<char>(c));
  f.console.showText(codes);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(static_cast<int>(codes[i]));
    EXPECT_EQ(f.console.screen().at(1, static_cast<int>(i) + 1).code,
              static_cast<std::uint8_t>(codes[i]));
  }
  EXPECT_EQ(f.console.screen().cursorColumn, static_cast<int>(codes.size()) + 1);
  EXPECT_EQ(f.renderer.beeps(), 0);
}

// Runs of symbols are put into a row many codes at a time: whatever the
// length of the run and wherever a control code or a code from 128 up stands
// in it, the cells are those of writing the text one code at a time.
TEST(ConsoleWriting, ATextIsWrittenAsItsCodesOneAtATime) {
  for (const char odd : {'\t', '\r', '\x01', '\x1f', '\x20', '\x7f', '\x80', '\xff'}) {
    for (std::size_t length : {1U, 7U, 8U, 15U, 16U, 17U, 33U, 79U, 80U, 81U, 170U}) {
      for (std::size_t at = 0; at < length; at += 3) {
        std::string text(length, 'a');
        for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('A' + i % 26);
        text[at] = odd;
        SCOPED_TRACE(::testing::Message() << "code " << static_cast<int>(static_cast<unsigned char>(odd))
                                        << " at " << at << " of " << length);
        // Two columns in, where the text fits; else from column 1 (the fit rule).
        const std::string before = length <= 78 ? "xy" : "";
        // A CR at a pending wrap is one line end within a text, two on its own.
        if (odd == '\r' && at > 0 && (before.size() + at) % 80 == 0) continue;
        ConsoleRig whole;
        ConsoleRig single;
        whole.console.showText(before);
        single.console.showText(before);
        whole.console.showText(text);
        for (const char c : text) single.console.showText(std::string(1, c));
        for (int row = 1; row <= Screen::kRows; ++row) {
          for (int column = 1; column <= Screen::kColumns; ++column)
            ASSERT_EQ(whole.console.screen().at(row, column), single.console.screen().at(row, column))
                << "row " << row << " column " << column;
        }
        EXPECT_EQ(whole.console.screen().cursorColumn, single.console.screen().cursorColumn);

        // A line shown from the first column (a data file's line, put into
        // its row at once): its codes one at a time, then a line end.
        if (odd == '\r' && at > 0 && at % 80 == 0) continue;
        ConsoleRig line;
        ConsoleRig codes;
        line.console.showLine(text);
        for (const char c : text) codes.console.showText(std::string(1, c));
        codes.console.showLine("");
        for (int row = 1; row <= Screen::kRows; ++row) {
          for (int column = 1; column <= Screen::kColumns; ++column)
            ASSERT_EQ(line.console.screen().at(row, column), codes.console.screen().at(row, column))
                << "shown as a line: row " << row << " column " << column;
        }
        EXPECT_EQ(line.console.screen().cursorRow, codes.console.screen().cursorRow);
        EXPECT_EQ(line.console.screen().cursorColumn, codes.console.screen().cursorColumn);
      }
    }
  }
}

// Rows 1-6 as an instruction block, row 24 and row 25 with content of their own.
void fillOutside(Console& console) {
  ASSERT_TRUE(console.setTextWindow(25, 25));
  console.showText("ROW25");
  ASSERT_TRUE(console.setTextWindow(1, 24));
  for (int row = 1; row <= 6; ++row) console.showLine("HEAD" + std::to_string(row));
  console.showText(repeat('\n', 17) + "BELOW");  // row 24
  ASSERT_TRUE(console.setTextWindow(7, 23));
}

void expectOutsideKept(const Screen& screen) {
  for (int row = 1; row <= 6; ++row)
    EXPECT_EQ(rowText(screen, row), "HEAD" + std::to_string(row)) << "row " << row;
  EXPECT_EQ(rowText(screen, 24), "BELOW");
  EXPECT_EQ(rowText(screen, 25), "ROW25");
}

TEST(ConsoleWindow, ScrollingStaysInsideTheWindow) {
  ConsoleRig f;
  fillOutside(f.console);
  for (int line = 1; line <= 20; ++line) f.console.showLine("L" + std::to_string(line));
  const Screen& screen = f.console.screen();
  expectOutsideKept(screen);
  for (int row = 7; row <= 22; ++row)
    EXPECT_EQ(rowText(screen, row), "L" + std::to_string(row - 2)) << "row " << row;
  EXPECT_EQ(rowText(screen, 23), "");
  EXPECT_EQ(screen.cursorRow, 23);
  EXPECT_EQ(screen.cursorColumn, 1);
}

TEST(ConsoleWindow, ClearWindowBlanksOnlyTheWindow) {
  ConsoleRig f;
  fillOutside(f.console);
  f.console.showLine("inside");
  f.console.clearWindow();
  expectOutsideKept(f.console.screen());
  for (int row = 7; row <= 23; ++row) EXPECT_EQ(rowText(f.console.screen(), row), "");
  EXPECT_EQ(f.console.screen().cursorRow, 7);
  EXPECT_EQ(f.console.screen().cursorColumn, 1);
}

TEST(ConsoleWindow, FirstClearLeavesRow25) {
  ConsoleRig f;
  ASSERT_TRUE(f.console.setTextWindow(1, 25));
  f.console.showText(repeat('\n', 24) + "ROW25");
  ASSERT_TRUE(f.console.setTextWindow(1, 24));
  f.console.showText("x");
  f.console.clearWindow();
  EXPECT_EQ(screenText(f.console.screen()), repeat('\n', 24) + "ROW25");
}

TEST(ConsoleWindow, ClearWindowEndsAPendingWrap) {
  ConsoleRig f;
  f.console.showText(repeat('a', 80));
  f.console.clearWindow();
  f.console.showText("b");
  EXPECT_EQ(screenText(f.console.screen()), "b");
}

TEST(ConsoleWindow, SetTextWindowChecksItsRows) {
  struct Case {
    std::int16_t top, bottom;
    bool passes;
  };
  const Case cases[] = {{7, 23, true},  {1, 25, true},  {25, 25, true}, {1, 1, true},
                        {0, 5, false},  {-1, 3, false}, {6, 5, false},  {1, 26, false},
                        {26, 26, false}};
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.top) + "," + std::to_string(test.bottom));
    ConsoleRig f;
    f.console.showLine("row1");
    f.console.showText("ab");
    auto result = f.console.setTextWindow(test.top, test.bottom);
    EXPECT_EQ(result.has_value(), test.passes);
    if (test.passes) {
      EXPECT_EQ(f.console.screen().cursorRow, test.top);
      EXPECT_EQ(f.console.screen().cursorColumn, 1);
      EXPECT_EQ(screenText(f.console.screen()), "row1\nab");  // the screen is not touched
    } else {
      EXPECT_EQ(result.error(), FailureKind::IllegalFunctionCall);
      // The old window and cursor stand: a line end from row 2 reaches row 3.
      EXPECT_EQ(f.console.screen().cursorRow, 2);
      f.console.showLine("");
      EXPECT_EQ(f.console.screen().cursorRow, 3);
    }
  }
}

void expectSameScreen(const Screen& got, const Screen& want) {
  for (int row = 1; row <= Screen::kRows; ++row)
    ASSERT_EQ(rowText(got, row), rowText(want, row)) << "row " << row;
  EXPECT_EQ(got.cursorRow, want.cursorRow);
  EXPECT_EQ(got.cursorColumn, want.cursorColumn);
}

// Lines queued (some drawn at once, most only when settled) against the same
// lines shown one by one: in every window, over content already there, with
// texts, clears, looks at the screen and settles in between at random.
TEST(ConsoleWindow, QueuedLinesLeaveTheScreenShownLinesLeave) {
  struct Window {
    std::int16_t top;
    std::int16_t bottom;
  };
  for (const Window window : {Window{1, 24}, Window{7, 23}, Window{5, 5}, Window{24, 25}}) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
      SCOPED_TRACE(::testing::Message() << "window " << window.top << "-" << window.bottom << ", seed " << seed);
      ConsoleRig queued;
      ConsoleRig shown;
      std::deque<std::string> texts;  // held until settled: a deque never moves them
      std::uint32_t random = seed * 2654435761U;
      const auto next = [&random](std::uint32_t below) {
        random = random * 1664525U + 1013904223U;
        return (random >> 8) % below;
      };
      for (ConsoleRig* rig : {&queued, &shown}) {
        fillOutside(rig->console);
        ASSERT_TRUE(rig->console.setTextWindow(window.top, window.bottom));
        rig->console.showText(repeat('\n', 30) + "OLD CONTENT AT THE BOTTOM");
        rig->console.showText(std::string(1, '\r'));
      }
      for (int step = 0; step < 300; ++step) {
        const std::uint32_t kind = next(16);
        if (kind == 0) {
          queued.console.settle();
        } else if (kind == 1) {
          expectSameScreen(queued.console.screen(), shown.console.screen());
        } else if (kind == 2) {
          queued.console.showText("ab");
          shown.console.showText("ab");
        } else if (kind == 4 && next(4) == 0) {  // the cursor back at the window's top
          queued.console.clearWindow();
          shown.console.clearWindow();
        } else {
          std::string text(next(kind < 7 ? 170 : 81), 'a');
          for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('A' + (i + static_cast<std::size_t>(step)) % 26);
          // A tab, or a cursor move (up, left, to the top): lines then go on
          // over rows that still hold something.
          if (kind == 5 && !text.empty()) text[next(static_cast<std::uint32_t>(text.size()))] = "\t\x1e\x1d\x0b"[next(4)];
          texts.push_back(text);
          queued.console.queueLine(texts.back());
          shown.console.showLine(texts.back());
        }
      }
      queued.console.settle();
      expectSameScreen(queued.renderer.last(), shown.console.screen());
      expectSameScreen(queued.console.screen(), shown.console.screen());
    }
  }
}

TEST(ConsoleRendering, ChangesAreReportedAndWaitsPresent) {
  ConsoleRig f;
  f.console.showText("abc");
  EXPECT_GE(f.renderer.changes(), 1);
  EXPECT_EQ(rowText(f.renderer.last(), 1), "abc");
  EXPECT_EQ(f.renderer.last().cursorColumn, 4);
  f.console.showText("d");
  f.console.present();
  EXPECT_EQ(f.renderer.presents(), 1);
  EXPECT_EQ(rowText(f.renderer.last(), 1), "abcd");
}

}  // namespace
}  // namespace palverin
