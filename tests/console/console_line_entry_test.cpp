// What each key of a line entry does to the entry buffer, and which keys
// switch insert mode off.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/line_entry.h"

namespace palverin {
namespace {

// "ab|cd": the text "abcd" with the edit position before "c".
LineEntry entryOf(std::string_view marked, bool insert) {
  LineEntry entry;
  // The bar's index equals the number of characters before it, so it serves as the edit position:
  // "ab|cd" gives position 2 and the text "ab" + "cd". A marked string needs its bar, and the
  // first one found is taken as the marker.
  entry.position = marked.find('|');
  entry.text = std::string(marked.substr(0, entry.position)) +
               std::string(marked.substr(entry.position + 1));
  entry.insert = insert;
  return entry;
}

// The inverse of entryOf: it puts the bar back, so that one string comparison checks both the text
// and the edit position. A position equal to the length is valid and puts the bar last; substr
// throws for anything beyond that.
std::string marked(const LineEntry& entry) {
  return entry.text.substr(0, entry.position) + "|" + entry.text.substr(entry.position);
}

// Subtracting '@' (64) turns a capital letter into its control code: 'A' gives 1, 'U' gives 21. It
// also holds for the characters just after Z, so '\\' gives 28 and ']' gives 29. A lower-case
// letter would give a printable code instead: 'a' gives 33.
Key ctrl(char letter) { return Key::character(static_cast<std::uint8_t>(letter - '@')); }

// The rows below fill this by position, so the order of the fields matters; outcome stands last
// because its default lets most rows leave it out. The strings are bare pointers, so whatever they
// point to has to outlive the call of run.
struct Case {
  const char* name;
  // The text in bar notation, as entryOf reads it; after uses the same notation.
  const char* before;
  bool insertBefore;
  Key key;
  const char* after;
  bool insertAfter;
  EntryOutcome outcome = EntryOutcome::Continue;
};

// Each row starts from an entry of its own, so the rows don't depend on their order. The checks
// are EXPECTs, so a wrong outcome doesn't hide a wrong text or insert mode in the same row.
void run(const std::vector<Case>& cases) {
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.name) + ": \"" + test.before + "\"" +
                 (test.insertBefore ? " insert" : " overwrite"));
    LineEntry entry = entryOf(test.before, test.insertBefore);
    // applyKey changes the entry in place, so it has to run before the two checks that look at the
    // entry.
    EXPECT_EQ(applyKey(entry, test.key), test.outcome);
    EXPECT_EQ(marked(entry), test.after);
    EXPECT_EQ(entry.insert, test.insertAfter);
  }
}

// Insert mode outlives typing, Backspace, Del and Tab, but Esc, Ctrl+U, Ctrl+End and Ctrl+E switch
// it off.
TEST(LineEntry, TypingAndDeleting) {
  // Tab writes blanks up to the next multiple of 8, under the current mode. From position 1 in
  // "abcdefghijk" that is 7 blanks: overwriting, they replace "bcdefgh" and leave "ijk";
  // inserting, they push the rest along. From position 8 it is a full 8 blanks.
  run({
      {"overwrite replaces", "ab|cd", false, Key::character('x'), "abx|d", false},
      {"insert moves the rest", "ab|cd", true, Key::character('x'), "abx|cd", true},
      {"overwrite at the end grows", "ab|", false, Key::character('x'), "abx|", false},
      {"blank", "|", false, Key::character(' '), " |", false},
      {"code 127", "|", false, Key::character(127), "\x7f|", false},
      {"code 255", "|", false, Key::character(255), "\xff|", false},
      {"Ctrl+A typed", "|", true, ctrl('A'), "\x01|", true},
      {"Ctrl+D typed", "|", true, ctrl('D'), "\x04|", true},
      {"Ctrl+O typed", "|", true, ctrl('O'), "\x0f|", true},
      {"Ctrl+Q typed", "|", true, ctrl('Q'), "\x11|", true},
      {"Ctrl+S typed", "|", true, ctrl('S'), "\x13|", true},
      {"Ctrl+V typed", "|", true, ctrl('V'), "\x16|", true},
      {"Ctrl+Z typed", "|", true, ctrl('Z'), "\x1a|", true},
      {"Backspace", "ab|cd", true, Key::character(8), "a|cd", true},
      {"Backspace at 0 deletes at the position", "|abc", false, Key::character(8), "|bc", false},
      {"Backspace in an empty entry", "|", false, Key::character(8), "|", false},
      {"Del", "ab|cd", true, Key::scan(scan::kDel), "ab|d", true},
      {"Del at the end", "abcd|", false, Key::scan(scan::kDel), "abcd|", false},
      {"Tab from 0", "|", true, Key::character(9), "        |", true},
      {"Tab to the next multiple of 8", "abc|", false, Key::character(9), "abc     |", false},
      {"Tab from a multiple of 8", "abcdefgh|", false, Key::character(9),
       "abcdefgh        |", false},
      {"Tab overwrites", "a|bcdefghijk", false, Key::character(9), "a       |ijk", false},
      {"Tab inserts", "a|bc", true, Key::character(9), "a       |bc", true},
      {"Esc erases all", "ab|cd", true, Key::character(27), "|", false},
      {"Ctrl+U erases all", "abcd|", true, ctrl('U'), "|", false},
      {"Ctrl+End erases to the end", "ab|cd", true, Key::scan(scan::kCtrlEnd), "ab|", false},
      {"Ctrl+E erases to the end", "ab|cd", true, ctrl('E'), "ab|", false},
  });
}

// These keys end insert mode even where the position can't move, and they leave the text alone,
// except that Right at the end adds a blank.
TEST(LineEntry, Moving) {
  // Word back first skips separators, then the letters and digits before them: from 5 in "foo,
  // bar" it passes ", " and "foo" to reach 0. Word on skips the rest of the word, then the
  // separators: from 0 it reaches 5. The literal with \xe9 is split in two because "cd" would
  // otherwise be read as more hex digits of the escape.
  run({
      {"Left", "ab|c", true, Key::scan(scan::kLeft), "a|bc", false},
      {"Left at 0", "|ab", false, Key::scan(scan::kLeft), "|ab", false},
      {"Ctrl+]", "ab|c", true, ctrl(']'), "a|bc", false},
      {"Right", "a|bc", true, Key::scan(scan::kRight), "ab|c", false},
      {"Right at the end types a blank", "ab|", true, Key::scan(scan::kRight), "ab |", false},
      {"Ctrl+\\", "a|bc", true, ctrl('\\'), "ab|c", false},
      {"Home", "ab|c", true, Key::scan(scan::kHome), "|abc", false},
      {"Ctrl+K", "ab|c", true, ctrl('K'), "|abc", false},
      {"End", "a|bc", true, Key::scan(scan::kEnd), "abc|", false},
      {"Ctrl+N", "a|bc", true, ctrl('N'), "abc|", false},
      {"word back from the end", "foo, bar|", true, Key::scan(scan::kCtrlLeft), "foo, |bar",
       false},
      {"word back from inside a word", "foo, ba|r", false, ctrl('B'), "foo, |bar", false},
      {"word back over separators first", "foo, |bar", false, ctrl('B'), "|foo, bar", false},
      {"word back over trailing separators", "foo-- |", false, ctrl('B'), "|foo-- ", false},
      {"word back counts digits as letters", "a1b2 c|", false, ctrl('B'), "a1b2 |c", false},
      {"word on", "|foo, bar", true, Key::scan(scan::kCtrlRight), "foo, |bar", false},
      {"word on to the end", "foo, |bar", false, ctrl('F'), "foo, bar|", false},
      {"word on from separators", "foo|, bar", false, ctrl('F'), "foo, |bar", false},
      {"bytes above 127 are not letters", "ab\xe9" "cd|", false, ctrl('B'), "ab\xe9|cd", false},
  });
}

// Ignored and refused keys both leave the text and position alone and differ in the outcome:
// Continue or Refused. A refused key also keeps insert mode, whereas Enter, Ctrl+C and the
// otherwise ignored Ctrl+J end it.
TEST(LineEntry, ModesIgnoredAndRefusedKeys) {
  run({
      {"Ins switches insert on", "a|b", false, Key::scan(scan::kIns), "a|b", true},
      {"Ins switches insert off", "a|b", true, Key::scan(scan::kIns), "a|b", false},
      {"Ctrl+R switches", "a|b", false, ctrl('R'), "a|b", true},
      {"Enter", "a|b", true, Key::character(13), "a|b", false, EntryOutcome::Enter},
      {"Ctrl+C", "a|b", true, ctrl('C'), "a|b", false, EntryOutcome::Abandon},
      {"Ctrl+J is ignored but ends insert", "a|b", true, ctrl('J'), "a|b", false},
      {"Ctrl+T is ignored", "a|b", true, ctrl('T'), "a|b", true},
      {"F1 is ignored", "a|b", true, Key::scan(scan::kF1), "a|b", true},
      {"F10 is ignored", "a|b", true, Key::scan(scan::kF10), "a|b", true},
      {"F11 is ignored", "a|b", true, Key::scan(scan::kF11), "a|b", true},
      {"F12 is ignored", "a|b", true, Key::scan(scan::kF12), "a|b", true},
      {"Up", "a|b", true, Key::scan(scan::kUp), "a|b", true, EntryOutcome::Refused},
      {"Down", "a|b", true, Key::scan(scan::kDown), "a|b", true, EntryOutcome::Refused},
      {"PgUp", "a|b", true, Key::scan(scan::kPgUp), "a|b", true, EntryOutcome::Refused},
      {"PgDn", "a|b", true, Key::scan(scan::kPgDn), "a|b", true, EntryOutcome::Refused},
      {"Ctrl+Home", "a|b", true, Key::scan(scan::kCtrlHome), "a|b", true,
       EntryOutcome::Refused},
      {"Shift+Tab", "a|b", true, Key::scan(scan::kShiftTab), "a|b", true, EntryOutcome::Refused},
      {"Ctrl+G", "a|b", true, ctrl('G'), "a|b", true, EntryOutcome::Refused},
      {"Ctrl+L", "a|b", true, ctrl('L'), "a|b", true, EntryOutcome::Refused},
      {"code 0", "a|b", true, Key::character(0), "a|b", true, EntryOutcome::Refused},
      {"code 30", "a|b", true, Key::character(30), "a|b", true, EntryOutcome::Refused},
      {"code 31", "a|b", true, Key::character(31), "a|b", true, EntryOutcome::Refused},
  });
}

// The limit applies to the length of the text, not to the position: at full length overwriting
// still works, while whatever would lengthen the text is refused.
TEST(LineEntry, TheLengthLimit) {
  const std::string full(kMaxEntryLength, 'a');
  // Two short of the limit, at 253, the next multiple of 8 is 256, so Tab wants 3 blanks and only
  // 2 fit. The outcome is Refused although the text has changed, so a refusal doesn't prove that
  // the entry is as it was.
  const std::string almost(kMaxEntryLength - 2, 'a');
  // The c_str() pointers belong to temporary strings that live until the end of this whole
  // statement. Moving the rows into a named vector first would leave the pointers dangling.
  run({
      {"typing at 255", (full + "|").c_str(), false, Key::character('b'), (full + "|").c_str(),
       false, EntryOutcome::Refused},
      {"inserting at 255", ("|" + full).c_str(), true, Key::character('b'),
       ("|" + full).c_str(), true, EntryOutcome::Refused},
      {"overwriting at 255", ("|" + full).c_str(), false, Key::character('b'),
       ("b|" + full.substr(1)).c_str(), false},
      {"Right at the end at 255", (full + "|").c_str(), false, Key::scan(scan::kRight),
       (full + "|").c_str(), false, EntryOutcome::Refused},
      {"Tab fills up to 255, then is refused", (almost + "|").c_str(), false,
       Key::character(9), (almost + "  |").c_str(), false, EntryOutcome::Refused},
  });
}

}  // namespace
}  // namespace palverin
