// The number and date texts, and the single-key reads waitKey and pollKey.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "console/console.h"
#include "console/console_texts.h"
#include "support/console_rig.h"

namespace palverin {
namespace {

using testing::ConsoleRig;
using testing::screenText;

TEST(ConsoleTexts, NumberText) {
  struct Case {
    std::int32_t value;
    std::string text;
  };
  // A number that is not negative gets a blank in the sign's place, and each text ends in a blank.
  // The lowest value is here because its positive counterpart doesn't fit in 32 bits, so negating
  // it first would overflow.
  const Case cases[] = {
      {0, " 0 "},
      {1234, " 1234 "},
      {-5, "-5 "},
      {-1, "-1 "},
      {std::numeric_limits<std::int32_t>::max(), " 2147483647 "},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648 "},
  };
  for (const Case& test : cases) EXPECT_EQ(numberText(test.value), test.text) << test.value;
}

TEST(ConsoleTexts, DateTextComesFromTheClock) {
  struct Case {
    Date date;
    std::string text;
  };
  // The order is month, day, year, with month and day filled to two digits: 7 March 1994 gives
  // 03-07-1994.
  const Case cases[] = {
      {{2000, 1, 1}, "01-01-2000"},
      {{1999, 12, 31}, "12-31-1999"},
      {{1994, 3, 7}, "03-07-1994"},
      {{2026, 11, 9}, "11-09-2026"},
  };
  for (const Case& test : cases) {
    const ConsoleRig rig(test.date);
    EXPECT_EQ(rig.console.dateText(), test.text) << test.text;
  }
}

TEST(ConsoleKeys, WaitKeyReturnsTheCharacter) {
  struct Case {
    const char* name;
    Key key;
    std::uint8_t result;
  };
  // A key without a character comes back as 0, so F1 and Up can't be told apart here; pollKey is
  // the read that keeps the scan code.
  const Case cases[] = {
      {"letter", Key::character('a'), 'a'},
      {"Esc", Key::character(27), 27},
      {"Ctrl+C", Key::character(3), 3},
      {"F1 drops its scan code", Key::scan(scan::kF1), 0},
      {"Up drops its scan code", Key::scan(scan::kUp), 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ConsoleRig f;
    // The z is there to be left over: one key still waiting shows that waitKey took no more than
    // its own.
    f.keys.press(test.key).type("z");
    f.console.showText("ab");
    auto key = f.console.waitKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, test.result);
    EXPECT_EQ(f.keys.waiting(), 1u);  // only one key taken
    // Nothing written, the cursor where it was, and the screen drawn before the wait.
    EXPECT_EQ(screenText(f.console.screen()), "ab");
    // Columns count from 1, so after "ab" the cursor stands in column 3.
    EXPECT_EQ(f.console.screen().cursorColumn, 3);
    EXPECT_EQ(f.renderer.presents(), 1);
    EXPECT_EQ(screenText(f.renderer.last()), "ab");
  }
}

TEST(ConsoleKeys, WaitKeyGoesOnThroughABreakRequest) {
  ConsoleRig f;
  f.keys.breakAfter(0).type("x");
  auto key = f.console.waitKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(*key, 'x');
  // The request is left pending rather than used up, so that code after the wait can still act on
  // it.
  EXPECT_TRUE(f.keys.breakPending());
}

TEST(ConsoleKeys, WaitKeyPassesUpExhaustedInput) {
  ConsoleRig f;
  auto key = f.console.waitKey();
  ASSERT_FALSE(key);
  // Input that has run out is an error and not a key of 0, which would look like F1 or Up.
  EXPECT_EQ(key.error(), FailureKind::InputExhausted);
}

TEST(ConsoleKeys, PollKeyResults) {
  struct Case {
    const char* name;
    bool typed;
    Key key;
    std::string result;
  };
  // The length of the result tells the cases apart: empty for no key, one byte for a character,
  // and two for a key with a scan code, a NUL and then the code. So character 0 and Up both start
  // with NUL but differ in length.
  const Case cases[] = {
      {"nothing waiting", false, {}, ""},
      {"letter", true, Key::character('q'), "q"},
      {"code 0 as a character", true, Key::character(0), std::string(1, '\0')},
      {"Up", true, Key::scan(scan::kUp), std::string{'\0', 'H'}},
      {"F10", true, Key::scan(scan::kF10), std::string{'\0', 'D'}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ConsoleRig f;
    if (test.typed) f.keys.press(test.key);
    auto text = f.console.pollKey();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, test.result);
    // Nothing is left waiting, so a key with a scan code is taken whole by one call, not spread
    // over two.
    EXPECT_EQ(f.keys.waiting(), 0u);
    EXPECT_EQ(screenText(f.console.screen()), "");
  }
}

}  // namespace
}  // namespace palverin
