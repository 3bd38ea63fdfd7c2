// The keys a plan types, and the keyboard that types them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/plan_keys.h"
#include "plan/merge_plan.h"
#include "support/scripted_keys.h"

namespace palverin {
namespace {

std::string typed(const std::vector<Key>& keys) {
  std::string text;
  for (Key key : keys) text += key.code == 27 ? '^' : key.code == 13 ? '/' : static_cast<char>(key.code);
  return text;
}

TEST(PlanKeys, TypesEachLineAsAPassAndEndsTheRun) {
  // Esc at the printer prompt; base, duplicates, the empty entry, Esc at the
  // end of the pass; the empty base; Esc at the termination texts.
  EXPECT_EQ(typed(planKeys(parsePlan("101 123 456\n107 790\n"))), "^101/123/456//^107/790//^/^");
  // After a 19th duplicate no further prompt comes, so no empty entry is typed.
  std::string line = "1";
  for (int i = 2; i <= 20; ++i) line += " " + std::to_string(i);
  const std::string keys = typed(planKeys(parsePlan(line)));
  EXPECT_TRUE(keys.ends_with("19/20/^/^")) << keys;
}

TEST(PlanKeySource, ServesThePlanFirstThenTheKeyboard) {
  testing::ScriptedKeys keyboard;
  keyboard.type("k");
  PlanKeySource keys(keyboard, {Key::character('1'), Key::character('2')});
  auto first = keys.nextKey(true);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->code, '1');
  auto polled = keys.pollKey();
  ASSERT_TRUE(polled && *polled);
  EXPECT_EQ((*polled)->code, '2');
  // The key typed on the keyboard during the plan was dropped.
  EXPECT_EQ(keyboard.waiting(), 0u);
  EXPECT_FALSE(keys.nextKey(false));  // the keyboard's script is exhausted
}

TEST(PlanKeySource, TheBreakKeyStopsThePlanAndTheEndingDiscardsTheRest) {
  testing::ScriptedKeys keyboard;
  keyboard.breakAfter(0);
  PlanKeySource keys(keyboard, {Key::character('1'), Key::character('2')});
  auto key = keys.nextKey(true);
  ASSERT_FALSE(key);
  EXPECT_EQ(key.error(), FailureKind::BreakRequested);
  EXPECT_TRUE(keys.breakPending());
  ASSERT_TRUE(keys.nextKey(false)) << "a key wait that a break does not end still gets its key";
  keys.discardTypeAhead();
  keyboard.type("x");
  auto after = keys.nextKey(false);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->code, 'x') << "after the discard the keyboard answers";
}

}  // namespace
}  // namespace palverin
