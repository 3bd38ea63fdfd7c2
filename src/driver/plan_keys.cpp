/*
 * Turns a merge plan into the keystrokes that enter it, and plays them in place of the keyboard.
 * planKeys builds the whole sequence in advance; PlanKeySource hands it out from the front and
 * passes calls to the keyboard once it is used up.
 */
#include "driver/plan_keys.h"

#include <cstdint>
#include <string_view>

#include "ledger/pass_plan.h"

namespace palverin {
namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;

}  // namespace

std::vector<Key> planKeys(const std::vector<PlanLine>& lines) {
  std::vector<Key> keys{Key::character(kEsc)};
  auto type = [&](std::string_view text) {
    for (char c : text) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
    keys.push_back(Key::character(kEnter));
  };
  for (const PlanLine& line : lines) {
    type(line.base);
    for (const std::string& duplicate : line.duplicates) type(duplicate);
    // An empty entry ends a list shorter than kMaxDuplicates. A full list gets none, as the extra
    // Enter would shift the keys after it.
    if (line.duplicates.size() < kMaxDuplicates) type("");
    keys.push_back(Key::character(kEsc));
  }
  type("");
  keys.push_back(Key::character(kEsc));
  return keys;
}

void PlanKeySource::lookAtKeyboard() {
  // A failure here (redirected input at its end) matters only once the plan
  // has run out and the keyboard answers itself.
  (void)keyboard_.pollKey();
}

Key PlanKeySource::takePlanKey() {
  const Key key = planKeys_.front();
  planKeys_.pop_front();
  return key;
}

Result<Key> PlanKeySource::nextKey(bool stopOnBreak) {
  if (planKeys_.empty()) return keyboard_.nextKey(stopOnBreak);
  lookAtKeyboard();
  // Tested after the poll and before a key is taken, so a break stops the plan without using up a
  // key.
  if (terminationRequested() || (stopOnBreak && breakPending())) return fail(FailureKind::BreakRequested);
  return takePlanKey();
}

Result<std::optional<Key>> PlanKeySource::pollKey() {
  if (planKeys_.empty()) return keyboard_.pollKey();
  lookAtKeyboard();
  return std::optional<Key>{takePlanKey()};
}

void PlanKeySource::discardTypeAhead() {
  planKeys_.clear();
  keyboard_.discardTypeAhead();
}

}  // namespace palverin
