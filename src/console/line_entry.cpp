/*
 * Turns one key press into a change of a LineEntry by table lookup. applyKey takes the rule for
 * the key's code from one of two tables, one for characters and one for extended keys, switches
 * insert mode off if the rule asks for it, then runs the rule's edit function. The edit functions
 * keep no state of their own: they rely on position being at most text.size() and leave it so.
 */
#include "console/line_entry.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace palverin {
namespace {

using Edit = EntryOutcome (*)(LineEntry&, std::uint8_t code);

// ASCII letters and digits only: codes above 127 separate words, whether char is signed or not.
bool isWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

EntryOutcome refuse(LineEntry&, std::uint8_t) { return EntryOutcome::Refused; }
EntryOutcome ignore(LineEntry&, std::uint8_t) { return EntryOutcome::Continue; }
EntryOutcome enter(LineEntry&, std::uint8_t) { return EntryOutcome::Enter; }
EntryOutcome abandon(LineEntry&, std::uint8_t) { return EntryOutcome::Abandon; }

EntryOutcome type(LineEntry& e, std::uint8_t code) {
  const char c = static_cast<char>(code);
  // Overwriting keeps the length, so it still works in a full entry of 255 characters; only a key
  // that would lengthen the text is refused.
  if (!e.insert && e.position < e.text.size()) {
    e.text[e.position++] = c;
    return EntryOutcome::Continue;
  }
  if (e.text.size() >= kMaxEntryLength) return EntryOutcome::Refused;
  e.text.insert(e.position++, 1, c);
  return EntryOutcome::Continue;
}

EntryOutcome backspace(LineEntry& e, std::uint8_t) {
  // Before the first character there is nothing to the left, so the character at the cursor goes
  // instead: "abc" at 0 becomes "bc".
  if (e.position > 0)
    e.text.erase(--e.position, 1);
  else if (!e.text.empty())
    e.text.erase(0, 1);
  return EntryOutcome::Continue;
}

EntryOutcome deleteAtPosition(LineEntry& e, std::uint8_t) {
  if (e.position < e.text.size()) e.text.erase(e.position, 1);
  return EntryOutcome::Continue;
}

// Blanks as if typed up to the next multiple of 8; the first blank that does
// not fit ends the key with one refusal.
EntryOutcome tab(LineEntry& e, std::uint8_t) {
  // From 1 to 8 blanks: position 13 gives 8 - 5 = 3, position 16 gives 8.
  const std::size_t blanks = 8 - e.position % 8;
  // Blanks placed before a refusal stay: at the end of 254 characters one fits and the second is
  // refused.
  for (std::size_t i = 0; i < blanks; ++i)
    if (type(e, ' ') == EntryOutcome::Refused) return EntryOutcome::Refused;
  return EntryOutcome::Continue;
}

EntryOutcome eraseAll(LineEntry& e, std::uint8_t) {
  e.text.clear();
  e.position = 0;
  return EntryOutcome::Continue;
}

EntryOutcome eraseToEnd(LineEntry& e, std::uint8_t) {
  // A position equal to the size erases nothing; a larger one would make erase throw.
  e.text.erase(e.position);
  return EntryOutcome::Continue;
}

EntryOutcome left(LineEntry& e, std::uint8_t) {
  if (e.position > 0) --e.position;
  return EntryOutcome::Continue;
}

// At the end of the text Right types a blank.
EntryOutcome right(LineEntry& e, std::uint8_t) {
  if (e.position == e.text.size()) return type(e, ' ');
  ++e.position;
  return EntryOutcome::Continue;
}

EntryOutcome home(LineEntry& e, std::uint8_t) {
  e.position = 0;
  return EntryOutcome::Continue;
}

EntryOutcome end(LineEntry& e, std::uint8_t) {
  e.position = e.text.size();
  return EntryOutcome::Continue;
}

// Separators first, then the word before them: in "ab cd" position 5 goes to 3, and 3 goes to 0.
EntryOutcome wordLeft(LineEntry& e, std::uint8_t) {
  while (e.position > 0 && !isWordCharacter(e.text[e.position - 1])) --e.position;
  while (e.position > 0 && isWordCharacter(e.text[e.position - 1])) --e.position;
  return EntryOutcome::Continue;
}

EntryOutcome wordRight(LineEntry& e, std::uint8_t) {
  while (e.position < e.text.size() && isWordCharacter(e.text[e.position])) ++e.position;
  while (e.position < e.text.size() && !isWordCharacter(e.text[e.position])) ++e.position;
  return EntryOutcome::Continue;
}

EntryOutcome toggleInsert(LineEntry& e, std::uint8_t) {
  e.insert = !e.insert;
  return EntryOutcome::Continue;
}

struct KeyRule {
  // The default makes every code without a table entry a refusal, so the pointer is never null.
  Edit edit = refuse;
  bool insertOff = false;  // the key switches insert mode off before it acts
};
using KeyTable = std::array<KeyRule, 256>;

constexpr KeyTable characterKeys() {
  KeyTable t{};
  for (std::size_t c = 32; c < t.size(); ++c) t[c] = {type};
  for (std::size_t c : std::initializer_list<std::size_t>{1, 4, 15, 16, 17, 19, 22, 23, 24, 25, 26})
    t[c] = {type};
  t[2] = {wordLeft, true};      // Ctrl+B
  t[3] = {abandon, true};       // Ctrl+C
  t[5] = {eraseToEnd, true};    // Ctrl+E
  t[6] = {wordRight, true};     // Ctrl+F
  t[8] = {backspace};           // Backspace
  t[9] = {tab};                 // Tab
  t[10] = {ignore, true};       // Ctrl+J
  t[11] = {home, true};         // Ctrl+K
  t[13] = {enter, true};        // Enter
  t[14] = {end, true};          // Ctrl+N
  // Must not set insertOff: the mode would be cleared before the toggle, which would then always
  // switch it on.
  t[18] = {toggleInsert};       // Ctrl+R
  t[20] = {ignore};             // Ctrl+T
  t[21] = {eraseAll, true};     // Ctrl+U
  t[27] = {eraseAll, true};     // Esc
  t[28] = {right, true};        // Ctrl+Backslash
  t[29] = {left, true};         // Ctrl+]
  return t;
}

constexpr KeyTable extendedKeys() {
  KeyTable t{};
  for (std::size_t s = scan::kF1; s <= scan::kF10; ++s) t[s] = {ignore};
  t[scan::kF11] = {ignore};
  t[scan::kF12] = {ignore};
  t[scan::kDel] = {deleteAtPosition};
  t[scan::kIns] = {toggleInsert};
  t[scan::kLeft] = {left, true};
  t[scan::kRight] = {right, true};
  t[scan::kHome] = {home, true};
  t[scan::kEnd] = {end, true};
  t[scan::kCtrlLeft] = {wordLeft, true};
  t[scan::kCtrlRight] = {wordRight, true};
  t[scan::kCtrlEnd] = {eraseToEnd, true};
  return t;
}

constexpr KeyTable kCharacterKeys = characterKeys();
constexpr KeyTable kExtendedKeys = extendedKeys();

}  // namespace

EntryOutcome applyKey(LineEntry& entry, Key key) {
  // The code has 8 bits, so it cannot index past the 256 entries. The table matters: 75 is "K" as
  // a character but Left as a scan code.
  const KeyRule& rule = (key.extended ? kExtendedKeys : kCharacterKeys)[key.code];
  if (rule.insertOff) entry.insert = false;
  return rule.edit(entry, key.code);
}

}  // namespace palverin
