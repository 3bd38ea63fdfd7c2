/*
 * Types scripted keys into a console and checks what collectMergeRequest makes of them: the
 * request it returns, the prompts on the screen, the keys left unread and the step it stopped at.
 * The base is asked for first, then duplicates until an entry has the value zero or nineteen are
 * stored. An empty base yields a success without a request, while a break, an overflow or the end
 * of input yields a failure. The instruction block shown above the entry is checked separately.
 */
#include "merge/number_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console_rig.h"

namespace palverin {
namespace {

using testing::rowText;
using testing::screenText;

// Both prompts end in a blank that separates them from the typed text. The screen helpers drop it
// when nothing follows, so expectations for an unanswered prompt cut the last character: here 58
// of 59.
constexpr std::string_view kBasePrompt =
    "ENTER LEDGER NUMBER TO STORE AS BASE (ENTER ONLY TO QUIT): ";
constexpr std::string_view kDuplicatePrompt =
    "ENTER NEXT LEDGER NUMBER TO COMBINE OR <ENTER> TO STOP: ";

class NumberEntry : public ::testing::Test, public testing::ConsoleRig {
 protected:
  // Each entry typed and ended with Enter.
  void typeLines(const std::vector<std::string>& lines) {
    // An empty string becomes a bare Enter, which is how the tests end a list.
    for (const std::string& line : lines) keys.type(line + "\r");
  }
};

TEST_F(NumberEntry, InstructionBlockStandsAboveTheTextWindow) {
  console.showLine("LEFT FROM THE LISTING");
  ASSERT_TRUE(showInstructionBlock(console));
  const std::string block =
      "PLEASE LOOK OVER LISTING FOR DUPLICATES AND BE PREPARED TO IDENTIFY\n"
      "THE LEDGER NUMBER (PRECEEDING ZEROES NOT REQUIRED) THAT YOU WISH TO\n"
      "USE FOR THE STORAGE OF THE NUMBER, ALONG WITH ALL OF THE DUPLICATE\n"
      "LEDGER NUMBERS. WHEN YOU NO LONGER HAVE ANY DUPLICATES, SIMPLY HIT\n"
      "ENTER WHEN REQUESTED FOR NEXT DUPLICATE AND THE CONVERSION WILL BEGIN.\n" +
      std::string(70, '-');
  EXPECT_EQ(screenText(console.screen()), block);

  // Rows 7 to 23 are the window now: text scrolls and clears there only.
  for (int i = 1; i <= 30; ++i) console.showLine("LINE " + std::to_string(i));
  EXPECT_EQ(rowText(console.screen(), 6), std::string(70, '-'));
  // The last line end scrolled the window once more: the cursor waits on row 23.
  EXPECT_EQ(rowText(console.screen(), 7), "LINE 15");
  EXPECT_EQ(rowText(console.screen(), 22), "LINE 30");
  EXPECT_EQ(rowText(console.screen(), 23), "");
  EXPECT_EQ(rowText(console.screen(), 24), "");
  console.clearWindow();
  EXPECT_EQ(screenText(console.screen()), block);
}

TEST_F(NumberEntry, EmptyBaseIsTheQuitIndicationWithoutADuplicatePrompt) {
  keys.type("\r").type("456\r");
  const auto request = collectMergeRequest(console, steps);
  ASSERT_TRUE(request);
  // Two layers are checked: the result is a success, and the optional inside it is empty, which
  // means quit.
  EXPECT_FALSE(request->has_value());
  EXPECT_EQ(screenText(console.screen()), std::string(kBasePrompt.substr(0, 58)));
  // "456" and its Enter are still unread, so no second entry was requested.
  EXPECT_EQ(keys.waiting(), 4u);
}

TEST_F(NumberEntry, PromptsStandExactlyBeforeTheTypedText) {
  typeLines({"123", "456", ""});
  const auto request = collectMergeRequest(console, steps);
  ASSERT_TRUE(request && request->has_value());
  EXPECT_EQ(rowText(console.screen(), 1), std::string(kBasePrompt) + "123");
  EXPECT_EQ(rowText(console.screen(), 2), std::string(kDuplicatePrompt) + "456");
  EXPECT_EQ(rowText(console.screen(), 3), kDuplicatePrompt.substr(0, kDuplicatePrompt.size() - 1));
}

// The value of a duplicate decides whether the list goes on, but its text is what is stored:
// "12ABC" counts as 12 and "1 2" as 12, and both are kept as typed. "abc9" has the value 0 and
// ends the list. A base is not judged this way, so "0" and three blanks are accepted, and repeated
// numbers are not removed.
TEST_F(NumberEntry, EntriesAreKeptAsTypedUntilAnEntryEndsTheList) {
  struct Case {
    std::vector<std::string> typed;
    std::string base;
    std::vector<std::string> duplicates;
  };
  const Case cases[] = {
      {{"123", "456", "789", ""}, "123", {"456", "789"}},
      {{"123", ""}, "123", {}},
      {{"   ", ""}, "   ", {}},
      {{"ABC", ""}, "ABC", {}},
      {{"0", ""}, "0", {}},
      {{"1", "0", "5"}, "1", {}},
      {{"1", "000", "5"}, "1", {}},
      {{"1", "0.0", "5"}, "1", {}},
      {{"1", "-", "5"}, "1", {}},
      {{"1", "ABC", "5"}, "1", {}},
      {{"1", "&H0", "5"}, "1", {}},
      {{"1", " ", "5"}, "1", {}},
      {{"1", "12ABC", " 12", "1E5", "abc9", ""}, "1", {"12ABC", " 12", "1E5"}},
      {{"1", "-1", "0.5", "&HFFFF", "&O17", "1 2", ""}, "1", {"-1", "0.5", "&HFFFF", "&O17", "1 2"}},
      {{"1", "1a", "1", "1", ""}, "1", {"1a", "1", "1"}},
  };
  for (const Case& c : cases) {
    // Some cases leave entries unread, such as the "5" after a zero. Separate keys, console and
    // trail keep them out of the next case.
    testing::ScriptedKeys script;
    for (const std::string& line : c.typed) script.type(line + "\r");
    Console entryConsole{script, renderer, clock};
    StepTrail trail{script};
    const auto request = collectMergeRequest(entryConsole, trail);
    const std::string label = "first entries \"" + c.typed[0] + "\", \"" + c.typed[1] + "\"";
    ASSERT_TRUE(request && request->has_value()) << label;
    EXPECT_EQ((*request)->base, c.base) << label;
    EXPECT_EQ((*request)->duplicates, c.duplicates) << label;
  }
}

TEST_F(NumberEntry, NineteenDuplicatesEndTheListWithoutATwentiethPrompt) {
  std::vector<std::string> typed = {"100"};
  for (int i = 1; i <= 20; ++i) typed.push_back(std::to_string(i));
  typeLines(typed);
  const auto request = collectMergeRequest(console, steps);
  ASSERT_TRUE(request && request->has_value());
  ASSERT_EQ((*request)->duplicates.size(), 19u);
  EXPECT_EQ((*request)->duplicates.back(), "19");
  EXPECT_EQ(keys.waiting(), 3u);  // "20" and its Enter were never asked for
  // The base is on row 1 and duplicate n on row n + 1, so the nineteenth is on row 20 and row 21
  // stays empty.
  EXPECT_EQ(rowText(console.screen(), 20), std::string(kDuplicatePrompt) + "19");
  EXPECT_EQ(rowText(console.screen(), 21), "");
}

// The value of a duplicate has to be computed to test it for zero, so 1E999 fails the whole
// request, and the "5" accepted before it is not returned.
TEST_F(NumberEntry, ADuplicatePastTheDoubleRangeFailsWithOverflow) {
  typeLines({"1", "5", "1E999", ""});
  const auto request = collectMergeRequest(console, steps);
  ASSERT_FALSE(request);
  EXPECT_EQ(request.error(), FailureKind::Overflow);
}

TEST_F(NumberEntry, ABaseIsNeverReadAsANumber) {
  typeLines({"1E999", ""});
  const auto request = collectMergeRequest(console, steps);
  ASSERT_TRUE(request && request->has_value());
  EXPECT_EQ((*request)->base, "1E999");
}

TEST_F(NumberEntry, ABreakStopsTheEntryAtItsStep) {
  // The four keys are "123" and Enter. The break thus comes after the base is complete and before
  // the duplicate prompt appears.
  keys.type("123\r456\r").breakAfter(4);
  const auto request = collectMergeRequest(console, steps);
  ASSERT_FALSE(request);
  EXPECT_EQ(request.error(), FailureKind::BreakRequested);
  EXPECT_EQ(steps.current(), Step::P3DuplicateEntry);
  EXPECT_EQ(screenText(console.screen()), std::string(kBasePrompt) + "123");

  testing::ScriptedKeys pending;
  // With no key allowed before the break, even the base prompt is not shown. A second console is
  // used because the first already has text on its screen.
  pending.type("123\r").breakAfter(0);
  Console breakConsole{pending, renderer, clock};
  StepTrail trail{pending};
  const auto atBase = collectMergeRequest(breakConsole, trail);
  ASSERT_FALSE(atBase);
  EXPECT_EQ(atBase.error(), FailureKind::BreakRequested);
  EXPECT_EQ(trail.current(), Step::P2BaseEntry);
  EXPECT_EQ(screenText(breakConsole.screen()), "");
}

TEST_F(NumberEntry, RunningOutOfInputFailsTheEntry) {
  // "45" lacks its Enter, so the entry is incomplete when the script ends and must not be taken as
  // a duplicate.
  keys.type("123\r45");
  const auto request = collectMergeRequest(console, steps);
  EXPECT_FALSE(request);
}

}  // namespace
}  // namespace palverin
