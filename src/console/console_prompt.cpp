// promptLine: the line entry on the screen. The buffer's editing is in
// line_entry.cpp; here it is echoed, keys are taken in bursts and the entry ends.

#include <algorithm>

#include "console/console.h"
#include "console/line_entry.h"

namespace palverin {
namespace {

constexpr int kColumns = Screen::kColumns;
// Keys typed ahead are applied in bursts of up to this many, drawn once.
constexpr int kBurstKeys = 16;

// Row and column (1-based) of a cell index counted from row 1, column 1; the
// index is negative for cells scrolled above the screen.
int rowOf(int index) {
  const int rowsDown = index >= 0 ? index / kColumns : -((-index - 1) / kColumns) - 1;  // floor
  return rowsDown + 1;
}
int columnOf(int index) { return index - (rowOf(index) - 1) * kColumns + 1; }

}  // namespace

Result<std::string> Console::promptLine(std::string_view prompt) {
  settle();
  for (char c : prompt) writeChar(static_cast<std::uint8_t>(c));
  entryOrigin_ = (row_ - 1) * kColumns + (column_ - 1);
  entryOriginPending_ = column_ == kColumns + 1;
  entryShown_ = 0;
  if (!prompt.empty()) screenChanged();

  LineEntry entry;
  for (;;) {
    present();
    auto key = keys_.nextKey(true);
    if (!key) {
      if (key.error() == FailureKind::InputExhausted) return fail(FailureKind::InputPastEndOfFile);
      return fail(key.error());
    }
    auto entered = applyKeyBurst(entry, *key);
    // On Enter the cursor first goes behind the text, so that the line end
    // never cuts into an entry that spans several rows. An abandoned entry
    // still shows every key applied before the break.
    echoEntry(entry.text, entered && *entered ? entry.text.size() : entry.position);
    if (entered && *entered) break;
    screenChanged();
    if (!entered) return fail(entered.error());
  }
  lineEnd();
  screenChanged();
  return entry.text;
}

// Applies `first` and the keys already waiting behind it, up to the burst
// size; true once Enter ends the entry (keys behind it stay typed ahead).
Result<bool> Console::applyKeyBurst(LineEntry& entry, Key first) {
  Key key = first;
  for (int taken = 1;; ++taken) {
    switch (applyKey(entry, key)) {
      case EntryOutcome::Continue:
        break;
      case EntryOutcome::Refused:
        beep();
        break;
      case EntryOutcome::Enter:
        return true;
      case EntryOutcome::Abandon:
        return fail(FailureKind::BreakRequested);
    }
    if (taken == kBurstKeys) return false;
    // A break request ends the entry at once, also in the middle of a burst.
    if (keys_.breakPending()) return fail(FailureKind::BreakRequested);
    auto next = keys_.pollKey();
    // A poll failure ends the burst; the next wait reports it.
    if (!next || !*next) return false;
    key = **next;
  }
}

// Draws the whole buffer from the entry's origin, scrolling the window when
// it runs past the bottom row, blanks what a shrunk text no longer covers and
// puts the cursor at the edit position.
void Console::echoEntry(std::string_view text, std::size_t position) {
  const int length = static_cast<int>(text.size());
  if (length > 0) {
    const int overflow = rowOf(entryOrigin_ + length - 1) - windowBottom_;
    if (overflow > 0) {
      scrollWindow(overflow);
      entryOrigin_ -= overflow * kColumns;
    }
  }
  const int cells = std::max(length, static_cast<int>(entryShown_));
  for (int i = 0; i < cells; ++i) {
    const int row = rowOf(entryOrigin_ + i);
    // Cells scrolled out of a small window are gone; nothing is drawn outside it.
    if (row < windowTop_ || row > windowBottom_) continue;
    const auto code = i < length ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)])
                                 : std::uint8_t{' '};
    screen_.at(row, columnOf(entryOrigin_ + i)) = Cell{code, kNormalAttribute};
  }
  entryShown_ = text.size();
  placeEntryCursor(position, position == text.size());
}

// The cursor on the character at `index`; behind the end of the text it stands
// where writing the text would have left it, at the pending wrap after a
// character in column 80.
void Console::placeEntryCursor(std::size_t index, bool atEnd) {
  const int at = entryOrigin_ + static_cast<int>(index);
  const bool pending =
      atEnd && columnOf(at) == 1 && (index > 0 || entryOriginPending_);
  int row = pending ? rowOf(at - 1) : rowOf(at);
  column_ = pending ? kColumns + 1 : columnOf(at);
  // Only a window too small for the entry has its edit position scrolled away.
  row_ = std::clamp(row, windowTop_, windowBottom_);
}

}  // namespace palverin
