#include "console/console.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "common/control_bytes.h"
#include "console/console_texts.h"

namespace palverin {
namespace {

constexpr int kLastColumn = Screen::kColumns;
constexpr int kPendingWrap = Screen::kColumns + 1;

constexpr Cell blankCell() { return Cell{' ', kNormalAttribute}; }

}  // namespace

Console::Console(KeySource& keys, Renderer& renderer, const Clock& clock)
    : keys_(keys), renderer_(renderer), clock_(clock) {}

// ---- writing characters -------------------------------------------------

void Console::writeChar(std::uint8_t code) {
  if (const auto action = actionFor(code)) {
    (this->*action)();
    return;
  }
  putPrintable(code);
}

// Control codes with an action; every other code is written as its symbol.
Console::Action Console::actionFor(std::uint8_t code) {
  static constexpr std::array<Action, 32> kActions = [] {
    std::array<Action, 32> actions{};
    actions[7] = &Console::beep;
    actions[9] = &Console::tab;
    actions[10] = &Console::lineEnd;
    actions[11] = &Console::cursorToTop;
    actions[12] = &Console::clearWindow;
    actions[13] = &Console::lineEnd;
    actions[28] = &Console::cursorRight;
    actions[29] = &Console::cursorLeft;
    actions[30] = &Console::cursorUp;
    actions[31] = &Console::cursorDown;
    return actions;
  }();
  return code < kActions.size() ? kActions[code] : nullptr;
}

namespace {

// Four codes spread into four cells of the normal attribute (little-endian).
std::uint64_t fourCells(std::uint64_t four) {
  constexpr std::uint64_t kAttributes = 0x0100010001000100ULL * kNormalAttribute;
  four = (four | (four << 16)) & 0x0000FFFF0000FFFFULL;
  four = (four | (four << 8)) & 0x00FF00FF00FF00FFULL;
  return four | kAttributes;
}

// The codes up to the first control code, at most `count`, into cells of the
// normal attribute, many at a time. Returns how many.
std::size_t putPlainSymbols(Cell* cells, const unsigned char* codes, std::size_t count) {
  static_assert(sizeof(Cell) == 2 && offsetof(Cell, code) == 0 && std::is_trivially_copyable_v<Cell>);
  std::size_t done = 0;
#if PALVERIN_SSE2
  const __m128i attributes = _mm_set1_epi8(static_cast<char>(kNormalAttribute));
  for (; done + 16 <= count; done += 16) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + done));
    if (controlMask(sixteen) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + done), _mm_unpacklo_epi8(sixteen, attributes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + done + 8), _mm_unpackhi_epi8(sixteen, attributes));
  }
  // Fewer than sixteen left: the sixteen that end with them, the cells put
  // already put again as they are.
  if (done < count && done + 16 > count && count >= 16) {
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + count - 16));
    if (controlMask(last) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + count - 16), _mm_unpacklo_epi8(last, attributes));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + count - 8), _mm_unpackhi_epi8(last, attributes));
      return count;
    }
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; done + 8 <= count; done += 8) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, codes + done, 8);
      if (holdsControl(eight)) break;
      const std::array<std::uint64_t, 2> spread{fourCells(eight & 0xFFFFFFFFULL), fourCells(eight >> 32)};
      std::memcpy(static_cast<void*>(cells + done), spread.data(), 16);
    }
  }
  for (; done < count && codes[done] >= 0x20; ++done) cells[done] = Cell{codes[done], kNormalAttribute};
  return done;
}

}  // namespace

// The characters one at a time as writeChar takes them, but a run of symbols
// goes into its row at once.
void Console::writeText(std::string_view text) {
  static const std::array<bool, 256> kSymbol = [] {
    std::array<bool, 256> symbol{};
    for (std::size_t code = 0; code < symbol.size(); ++code)
      symbol[code] = actionFor(static_cast<std::uint8_t>(code)) == nullptr;
    return symbol;
  }();
  const auto* next = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = next + text.size();
  while (next != end) {
    if (!kSymbol[*next]) {
      writeChar(*next++);
      continue;
    }
    if (column_ == kPendingWrap) lineEnd();
    const auto room = static_cast<std::size_t>(kPendingWrap - column_);
    Cell* const cells = screen_.row(row_).data() + (column_ - 1);
    std::size_t length = putPlainSymbols(cells, next, std::min(room, static_cast<std::size_t>(end - next)));
    if (length == 0) {  // a control code shown as its symbol
      cells[0] = Cell{*next, kNormalAttribute};
      length = 1;
    }
    column_ += static_cast<int>(length);
    next += length;
  }
}

void Console::putPrintable(std::uint8_t code) {
  if (column_ == kPendingWrap) lineEnd();
  screen_.at(row_, column_) = Cell{code, kNormalAttribute};
  ++column_;
}

void Console::lineEnd() {
  column_ = 1;
  if (row_ < windowBottom_)
    ++row_;
  else
    scrollWindow(1);
}

void Console::scrollWindow(int rows) {
  screen_.scrollUp(windowTop_, windowBottom_, std::min(rows, windowBottom_ - windowTop_ + 1));
}

void Console::beep() { renderer_.beep(); }

// Blanks up to the next tab stop (columns 9, 17, ..., 81); at least one.
void Console::tab() {
  do putPrintable(' ');
  while ((column_ - 1) % 8 != 0);
}

void Console::cursorToTop() {
  row_ = windowTop_;
  column_ = 1;
}

// The cursor moves start from the visible cursor: a pending wrap counts as
// column 80 and is given up by the move.
void Console::cursorRight() {
  column_ = std::min(column_, kLastColumn);
  if (column_ < kLastColumn) {
    ++column_;
  } else if (row_ < windowBottom_) {
    ++row_;
    column_ = 1;
  }
}

void Console::cursorLeft() {
  column_ = std::min(column_, kLastColumn);
  if (column_ > 1) {
    --column_;
  } else if (row_ > windowTop_) {
    --row_;
    column_ = kLastColumn;
  }
}

void Console::cursorUp() {
  column_ = std::min(column_, kLastColumn);
  if (row_ > windowTop_) --row_;
}

void Console::cursorDown() {
  column_ = std::min(column_, kLastColumn);
  if (row_ < windowBottom_) ++row_;
}

// ---- the operations -----------------------------------------------------

void Console::fitItem(std::size_t length) {
  const auto room = static_cast<std::size_t>(kPendingWrap - column_);
  if (length > room && column_ != 1) lineEnd();
}

void Console::syncCursor() const {
  screen_.cursorRow = row_;
  screen_.cursorColumn = std::min(column_, kLastColumn);
}

void Console::screenChanged() const {
  syncCursor();
  renderer_.changed(screen_);
}

void Console::clearWindow() {
  settle();
  for (int row = windowTop_; row <= windowBottom_; ++row) std::ranges::fill(screen_.row(row), blankCell());
  cursorToTop();
  screenChanged();
}

Result<void> Console::setTextWindow(std::int16_t top, std::int16_t bottom) {
  if (top < 1 || top > bottom || bottom > Screen::kRows)
    return fail(FailureKind::IllegalFunctionCall);
  settle();
  windowTop_ = top;
  windowBottom_ = bottom;
  cursorToTop();
  screenChanged();
  return {};
}

void Console::showText(std::string_view text) {
  if (text.empty()) return;
  settle();
  fitItem(text.size());
  writeText(text);
  screenChanged();
}

void Console::showLine(std::string_view text) {
  settle();
  // The usual line of a data file: from the first column, a row at most, no
  // control code in it; its cells go straight into the row. Anything else
  // takes the general path, which puts the same cells again as it goes.
  const bool plain = column_ == 1 && text.size() <= static_cast<std::size_t>(Screen::kColumns) &&
                     putPlainSymbols(screen_.row(row_).data(), reinterpret_cast<const unsigned char*>(text.data()),
                                     text.size()) == text.size();
  if (plain) {
    column_ += static_cast<int>(text.size());
  } else {
    fitItem(text.size());
    writeText(text);
  }
  lineEnd();
  screenChanged();
}

void Console::queueLine(std::string_view text, bool plain) {
  // At the window's bottom, from the first column, a plain line of a row at
  // most leaves the cursor where it found it and scrolls the window once:
  // lines like that can be counted now and drawn later.
  const bool waits = row_ == windowBottom_ && column_ == 1 &&
                     text.size() <= static_cast<std::size_t>(Screen::kColumns) &&
                     (plain || leadingNonControl(reinterpret_cast<const unsigned char*>(text.data()), text.size()) == text.size());
  if (!waits) {
    showLine(text);
    return;
  }
  queued_.last[queued_.count % queued_.last.size()] = text;
  ++queued_.count;
}

void Console::settle() const {
  static_assert(std::tuple_size_v<decltype(QueuedLines::last)> >= Screen::kRows);
  if (queued_.count == 0) return;
  // Each queued line went into the bottom row and scrolled the window once;
  // of all but the last height - 1 of them, nothing is left to see, and
  // only their scrolling is done.
  const std::size_t height = static_cast<std::size_t>(windowBottom_) - static_cast<std::size_t>(windowTop_) + 1;
  const std::size_t seen = std::min(queued_.count, height - 1);
  const std::size_t gone = queued_.count - seen;
  if (gone > 0) screen_.scrollUp(windowTop_, windowBottom_, static_cast<int>(std::min(gone, height)));
  for (std::size_t line = gone; line < queued_.count; ++line) {
    const std::string_view text = queued_.last[line % queued_.last.size()];
    putPlainSymbols(screen_.row(windowBottom_).data(), reinterpret_cast<const unsigned char*>(text.data()),
                    text.size());
    screen_.scrollUp(windowTop_, windowBottom_, 1);
  }
  queued_.count = 0;
  screenChanged();
}

void Console::showNumber(std::int32_t value) { showText(numberText(value)); }

std::string Console::dateText() const { return dateTextOf(clock_.today()); }

void Console::present() {
  settle();
  syncCursor();
  renderer_.present(screen_);
}

// ---- single keys ----------------------------------------------------------

Result<std::uint8_t> Console::waitKey() {
  present();
  // A break request does not end the wait: the flow acts on it afterwards.
  PALVERIN_TRY_ASSIGN(auto key, keys_.nextKey(false));
  return key.extended ? std::uint8_t{0} : key.code;
}

Result<std::string> Console::pollKey() {
  PALVERIN_TRY_ASSIGN(auto key, keys_.pollKey());
  if (!key) return std::string{};
  if (key->extended) return std::string{'\0', static_cast<char>(key->code)};
  return std::string(1, static_cast<char>(key->code));
}

}  // namespace palverin
