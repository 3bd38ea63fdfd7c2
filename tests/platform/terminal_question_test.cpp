// The question is broken between words to the terminal's width, so that the
// terminal never cuts a word in two.

#include "platform/terminal_question.h"

#include <gtest/gtest.h>

namespace palverin {
namespace {

TEST(TerminalQuestion, BreaksBetweenWordsWithinTheWidth) {
  struct Case {
    std::string_view text;
    std::size_t columns;
    std::string_view expected;
  };
  const Case cases[] = {
      {"short enough", 80, "short enough"},
      {"one two three", 7, "one two\nthree"},
      {"one two three", 8, "one two\nthree"},
      {"one two three", 6, "one\ntwo\nthree"},
      // Its own line ends start the count again; a word wider than the window stays whole.
      {"first line\none two three", 9, "first\nline\none two\nthree"},
      {"a LEDGERS.UNDONE b", 4, "a\nLEDGERS.UNDONE\nb"},
      // The blank before the answer, at the end, is kept.
      {"Remove? [y/N] ", 14, "Remove? [y/N] "},
      {"exactly eight", 13, "exactly eight"},
  };
  for (const Case& c : cases) EXPECT_EQ(wrappedAt(c.text, c.columns), c.expected) << c.text << " at " << c.columns;
}

}  // namespace
}  // namespace palverin
