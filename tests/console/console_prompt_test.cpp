// promptLine on the screen: the prompt, the echo of the buffer (wrapping,
// scrolling, blanking), the result, the bursts of typed-ahead keys, break,
// Ctrl+C and exhausted input.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/console_rig.h"

namespace palverin {
namespace {

using testing::ConsoleRig;
using testing::ScriptedKeys;
using testing::repeat;
using testing::rowText;
using testing::screenText;

// Keys written as text: plain characters, "^X" for Ctrl with a letter (or
// one of [\]), and names in braces for the rest: "ab{Left}^R{Enter}".
void typeScript(ScriptedKeys& keys, std::string_view script) {
  // The names are matched exactly, and at() throws on an unknown one, so a misspelt key stops the
  // test instead of being dropped. A key used in a script by a new name has to be added here.
  static const std::map<std::string, Key, std::less<>> kNamed = {
      {"Enter", Key::character(13)},   {"Esc", Key::character(27)},
      {"Bs", Key::character(8)},       {"Tab", Key::character(9)},
      {"Left", Key::scan(scan::kLeft)}, {"Right", Key::scan(scan::kRight)},
      {"Home", Key::scan(scan::kHome)}, {"End", Key::scan(scan::kEnd)},
      {"Ins", Key::scan(scan::kIns)},   {"Del", Key::scan(scan::kDel)},
      {"Up", Key::scan(scan::kUp)},     {"F1", Key::scan(scan::kF1)},
      {"CtrlLeft", Key::scan(scan::kCtrlLeft)},
      {"CtrlRight", Key::scan(scan::kCtrlRight)},
      {"CtrlEnd", Key::scan(scan::kCtrlEnd)},
  };
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '^') {
      // The increment consumes the character after the caret, so a caret can't be the last
      // character of a script. "^]" gives 93 - 64 = 29.
      keys.press(Key::character(static_cast<std::uint8_t>(script[++i] - '@')));
    } else if (script[i] == '{') {
      const std::size_t close = script.find('}', i);
      keys.press(kNamed.at(std::string(script.substr(i + 1, close - i - 1))));
      // Leaves i on the closing brace, and the loop's own increment then steps past it. For "{Up}"
      // at 0 the brace is at 3 and the name is the 2 characters from 1.
      i = close;
    } else {
      keys.type(script.substr(i, 1));
    }
  }
}

// Queues the whole script before the prompt starts, so every key counts as typed ahead and the
// entry takes them in bursts. A script without Enter ends in a failure, not in a line.
struct PromptFixture : ConsoleRig {
  Result<std::string> prompt(std::string_view prompt, std::string_view script) {
    typeScript(keys, script);
    return console.promptLine(prompt);
  }
};

// Insert mode can't be seen in the result itself, so the rows type an X after the key in question:
// in "abc" at 0, "Xabc" means that insert was still on and "Xbc" that it had ended. After Del,
// which leaves "bc", it is "Xbc" that shows insert still on.
TEST(PromptLine, ResultsOfEditing) {
  struct Case {
    const char* keys;
    std::string result;
    // One beep for each refused key; ignored keys, and Backspace in an empty entry, make none.
    int beeps;
  };
  // The longest script, traced: from the end of "one two" Ctrl+Left goes to 4, Del leaves "one
  // wo", T overwrites the w, Ctrl+B returns to 4, Ctrl+F goes to the end at 6, the second Ctrl+F
  // stays there, and "!" is appended.
  const Case cases[] = {
      {"{Enter}", "", 0},
      {"  a b  {Enter}", "  a b  ", 0},
      {"abc{Home}X{Enter}", "Xbc", 0},
      {"abc{Home}{Ins}X{Enter}", "Xabc", 0},
      {"abc{Home}^RXY{Enter}", "XYabc", 0},
      {"abc{Home}{Ins}{Ins}X{Enter}", "Xbc", 0},
      {"abc{Home}{Ins}X{Left}Y{Enter}", "Yabc", 0},         // Left ends insert
      {"abc{Home}{Ins}{Right}X{Enter}", "aXc", 0},          // Right ends insert
      {"abc{Home}{Ins}{Home}X{Enter}", "Xbc", 0},           // Home ends insert
      {"abcd{Home}{Ins}^]X{Enter}", "Xbcd", 0},             // Ctrl+] at 0 ends insert
      {"abc{Home}{Ins}^JX{Enter}", "Xbc", 0},               // Ctrl+J ends insert
      {"abc{Home}{Ins}^TX{Enter}", "Xabc", 0},              // Ctrl+T keeps it
      {"abc{Home}{Ins}{F1}X{Enter}", "Xabc", 0},            // F1 keeps it
      {"abc{Home}{Ins}{Del}X{Enter}", "Xbc", 0},            // Del keeps it
      {"abc{Home}{Ins}{Up}X{Enter}", "Xabc", 1},            // refused, keeps it
      {"ab{Bs}{Bs}{Bs}c{Enter}", "c", 0},
      {"a{Tab}b{Enter}", "a       b", 0},
      {"one two{CtrlLeft}{Del}T^B^F^F!{Enter}", "one To!", 0},
      {"hello{Esc}bye{Enter}", "bye", 0},
      {"hello^Ubye{Enter}", "bye", 0},
      {"hello{Left}{Left}{CtrlEnd}p{Enter}", "help", 0},
      {"ab{Right}{Right}c{Enter}", "ab  c", 0},
      {"x{Up}^G^L{Enter}", "x", 3},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.keys);
    PromptFixture f;
    auto line = f.prompt("? ", test.keys);
    // An ASSERT, because the next line dereferences the result, which holds no text after a
    // failure.
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, test.result);
    EXPECT_EQ(f.renderer.beeps(), test.beeps);
    std::string shown = "? " + test.result;
    // The expected row loses its trailing blanks to match rowText, so an empty entry is expected
    // as "?" and not "? ".
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(rowText(f.console.screen(), 1), shown);
    EXPECT_EQ(f.console.screen().cursorRow, 2);
    EXPECT_EQ(f.console.screen().cursorColumn, 1);
  }
}

// The 75 characters leave 5 columns, which "NAME:" fills; its blank lands in column 1 of the next
// row and the x in column 2. Under the fit rule the whole prompt would have moved to row 2.
TEST(PromptLine, ThePromptIsWrittenAsItIs) {
  PromptFixture f;
  f.console.showText(repeat('a', 75));
  auto line = f.prompt("NAME: ", "x{Enter}");  // no fit rule: it wraps at column 80
  ASSERT_TRUE(line);
  EXPECT_EQ(screenText(f.console.screen()), repeat('a', 75) + "NAME:\n x");
}

TEST(PromptLine, TypingPast255KeepsTheFirstAndBeepsOnce) {
  PromptFixture f;
  auto line = f.prompt("", repeat('a', 255) + "b{Enter}");
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, repeat('a', 255));
  EXPECT_EQ(f.renderer.beeps(), 1);
}

// With the prompt the letters run over into row 2, so Esc has two rows to blank. The line end then
// counts from the emptied entry on row 1, which is why the cursor ends on row 2 and not on row 3.
TEST(PromptLine, EscErasesTheEchoOverSeveralRows) {
  PromptFixture f;
  auto line = f.prompt("> ", repeat('w', 100) + "{Esc}{Enter}");
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "");
  EXPECT_EQ(screenText(f.console.screen()), ">");
  EXPECT_EQ(f.console.screen().cursorRow, 2);
}

// Without Enter the script runs out; the screen as drawn before that last
// wait shows the entry in progress.
TEST(PromptLine, TheEchoDuringTheEntry) {
  struct Case {
    const char* name;
    int before;  // characters shown before the prompt "> "
    std::string keys;
    std::string screen;
    int cursorRow, cursorColumn;
  };
  // With 70 characters and the prompt, the entry starts in column 73, and 8 more characters fill
  // the row. Column 80 as the cursor's place has two meanings here: after 8 characters the cell is
  // taken and the wrap is pending, while after backspacing to 7 the cell is free and is the edit
  // position.
  const Case cases[] = {
      {"cursor at the edit position", 0, "abcd{Left}{Left}", "> abcd", 1, 5},
      {"wraps at column 80", 70, repeat('k', 12),
       repeat('x', 70) + "> " + repeat('k', 8) + "\n" + repeat('k', 4), 2, 5},
      {"edit position on the earlier row", 70, repeat('k', 12) + "{Home}",
       repeat('x', 70) + "> " + repeat('k', 8) + "\n" + repeat('k', 4), 1, 73},
      {"text ending in column 80 leaves the wrap pending", 70, repeat('k', 8),
       repeat('x', 70) + "> " + repeat('k', 8), 1, 80},
      {"a prompt ending in column 80 leaves the wrap pending", 78, "a{Bs}",
       repeat('x', 78) + ">", 1, 80},
      {"then the first character starts the next row", 78, "a", repeat('x', 78) + ">\na", 2, 2},
      {"a shrunk text is blanked", 0, "abcdef{Left}{Left}{Left}{CtrlEnd}", "> abc", 1, 6},
      {"backspacing back over the wrap", 70, repeat('k', 12) + "{Bs}{Bs}{Bs}{Bs}{Bs}",
       repeat('x', 70) + "> " + repeat('k', 7), 1, 80},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    PromptFixture f;
    f.console.showText(repeat('x', test.before));
    typeScript(f.keys, test.keys);
    auto line = f.console.promptLine("> ");
    ASSERT_FALSE(line);
    EXPECT_EQ(line.error(), FailureKind::InputPastEndOfFile);
    EXPECT_EQ(screenText(f.renderer.last()), test.screen);
    EXPECT_EQ(f.renderer.last().cursorRow, test.cursorRow);
    EXPECT_EQ(f.renderer.last().cursorColumn, test.cursorColumn);
  }
}

// Home leaves the cursor on row 1 while the text goes on into row 2, so a line end made from the
// cursor would let later output overwrite the entry. In the second row of the table the text fills
// row 1 exactly, and the pending wrap and the line end together make just one new row.
TEST(PromptLine, TheLineEndComesAfterTheText) {
  struct Case {
    const char* name;
    std::string keys;
    std::string screen;
  };
  const Case cases[] = {
      {"Enter on an earlier row", repeat('k', 20) + "{Home}{Enter}Z",
       repeat('x', 70) + repeat('k', 10) + "\n" + repeat('k', 10) + "\nZ"},
      {"a text ending in column 80 leaves no empty row", repeat('k', 10) + "{Enter}Z",
       repeat('x', 70) + repeat('k', 10) + "\nZ"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    PromptFixture f;
    f.console.showText(repeat('x', 70));
    typeScript(f.keys, test.keys);
    ASSERT_TRUE(f.console.promptLine(""));
    // The Z is still typed ahead when promptLine returns; showing it marks where the next output
    // goes.
    f.console.showText(std::string(1, static_cast<char>(f.console.waitKey().value())));
    EXPECT_EQ(screenText(f.console.screen()), test.screen);
  }
}

// The window has 17 rows: L1 to L16 fill rows 7 to 22 and the prompt starts on row 23. The wrap
// after 74 letters scrolls once and the line end scrolls again, so L1 and L2 are gone, L3 is on
// row 7 and the entry ends up on rows 21 and 22.
TEST(PromptLine, TheEchoScrollsOnlyTheWindow) {
  PromptFixture f;
  for (int row = 1; row <= 6; ++row) f.console.showLine("HEAD" + std::to_string(row));
  ASSERT_TRUE(f.console.setTextWindow(7, 23));
  for (int line = 1; line <= 16; ++line) f.console.showLine("L" + std::to_string(line));
  // The cursor is on row 23, the bottom row; 100 characters need two rows.
  auto line = f.prompt("BASE? ", repeat('n', 100) + "{Enter}");
  ASSERT_TRUE(line);
  const Screen& screen = f.console.screen();
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(rowText(screen, row), "HEAD" + std::to_string(row));
  EXPECT_EQ(rowText(screen, 7), "L3");
  EXPECT_EQ(rowText(screen, 21), "BASE? " + repeat('n', 74));
  EXPECT_EQ(rowText(screen, 22), repeat('n', 26));
  EXPECT_EQ(rowText(screen, 23), "");
  EXPECT_EQ(rowText(screen, 24), "");
  EXPECT_EQ(screen.cursorRow, 23);
}

// Enter counts as a key of the burst: 15 characters and Enter make 16 keys and one drawing, 16
// characters and Enter need a second, and 40 and Enter make 41 keys, hence three.
TEST(PromptLine, ABurstOfTypedAheadKeysIsDrawnOnce) {
  struct Case {
    int typed;
    int presents;
  };
  // Each wait is preceded by one drawing; a burst takes up to 16 keys.
  const Case cases[] = {{0, 1}, {10, 1}, {15, 1}, {16, 2}, {20, 2}, {40, 3}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.typed);
    PromptFixture f;
    auto line = f.prompt("", repeat('t', test.typed) + "{Enter}");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->size(), static_cast<std::size_t>(test.typed));
    EXPECT_EQ(f.renderer.presents(), test.presents);
  }
}

// All six keys would fit in one burst, so this checks that taking keys stops at Enter and leaves
// "cd" and its Enter for the next prompt.
TEST(PromptLine, KeysAfterEnterStayTypedAhead) {
  PromptFixture f;
  auto line = f.prompt("", "ab{Enter}cd{Enter}");
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "ab");
  EXPECT_EQ(f.keys.waiting(), 3u);
  // Calls promptLine directly, since the second entry has to come from the keys already waiting.
  auto next = f.console.promptLine("");
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, "cd");
}

// A break takes no key from the queue: after 2 of 5 keys, 3 are left. Ctrl+C is a key itself and
// is used up, so of 6 keys "c", "d" and Enter remain. Both end in the same failure, and the text
// typed so far isn't returned.
TEST(PromptLine, BreakAndCtrlCAbandonTheEntry) {
  struct Case {
    const char* name;
    std::string keys;
    int breakAfter;  // -1: none
    // Keys still waiting after the failure; they aren't thrown away with the entry.
    std::size_t left;
    std::string shown;
  };
  const Case cases[] = {
      {"break before the entry", "abc{Enter}", 0, 4, ">"},
      {"break in the middle of a burst", "abcd{Enter}", 2, 3, "> ab"},
      {"Ctrl+C", "ab^Ccd{Enter}", -1, 3, "> ab"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    PromptFixture f;
    typeScript(f.keys, test.keys);
    // Has to be set before promptLine starts, because that call runs through the queued keys
    // without returning here.
    if (test.breakAfter >= 0) f.keys.breakAfter(test.breakAfter);
    auto line = f.console.promptLine("> ");
    ASSERT_FALSE(line);
    EXPECT_EQ(line.error(), FailureKind::BreakRequested);
    EXPECT_EQ(f.keys.waiting(), test.left);
    EXPECT_EQ(f.console.screen().cursorRow, 1);  // no line end
    EXPECT_EQ(rowText(f.renderer.last(), 1), test.shown);  // keys applied before it show
  }
}

// The three characters are lost to the caller: it gets the failure and no partial line.
TEST(PromptLine, ExhaustedInputIsInputPastEndOfFile) {
  PromptFixture f;
  auto line = f.prompt("> ", "abc");
  ASSERT_FALSE(line);
  EXPECT_EQ(line.error(), FailureKind::InputPastEndOfFile);
}

// With its prompt the entry grows to 202 characters, three rows' worth in a window of one row, so
// its start has scrolled away by the time Home and Esc go back to it. The new text must still come
// out on row 24.
TEST(PromptLine, TheEntryKeepsInsideASmallWindow) {
  PromptFixture f;
  ASSERT_TRUE(f.console.setTextWindow(24, 24));
  auto line = f.prompt("> ", repeat('s', 200) + "{Home}{Esc}ok{Enter}");
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "ok");
  EXPECT_EQ(screenText(f.console.screen()), "");  // the last line end blanked row 24
  EXPECT_EQ(f.console.screen().cursorRow, 24);
}

}  // namespace
}  // namespace palverin
