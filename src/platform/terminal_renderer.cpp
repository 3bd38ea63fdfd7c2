#include "platform/terminal_renderer.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <string>

#include "common/cp437.h"
#include "common/text.h"

namespace palverin {
namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kAutowrapOn = "\x1b[?7h";
constexpr std::string_view kResetAttributes = "\x1b[0m";
constexpr std::string_view kClearTerminal = "\x1b[H\x1b[2J";
constexpr std::string_view kEraseLine = "\x1b[2K";
constexpr std::string_view kBell = "\a";
// Attributes, autowrap and cursor back; the scroll region reset between a
// cursor save and restore, since resetting it moves the cursor home.
constexpr std::string_view kReset = "\x1b[0m\x1b[?7h\x1b[?25h\x1b" "7\x1b[r\x1b" "8";
constexpr std::string_view kSignalReset = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[r\x1b[25;1H";

// The PC's colour numbers in the terminal's order (PC 1 is blue, ANSI 1 red).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

std::string sgrFor(std::uint8_t attribute, bool colour) {
  // Without colour only what carries meaning: bright as bold, a light
  // background as reverse video, blinking.
  if (!colour) {
    std::string sgr = "\x1b[0";
    if ((attribute & 0x08u) != 0) sgr += ";1";
    if ((attribute & 0x70u) > (attribute & 0x07u) << 4u) sgr += ";7";
    if ((attribute & 0x80u) != 0) sgr += ";5";
    return sgr + "m";
  }
  const unsigned foreground = attribute & 0x0Fu;
  const unsigned background = (attribute >> 4u) & 0x07u;
  const int fg = (foreground < 8 ? 30 : 90) + kAnsiColour[foreground & 7];
  return "\x1b[0;" + std::to_string(fg) + ";" + std::to_string(40 + kAnsiColour[background]) + "m";
}

std::string moveTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

int clampColumn(int column) { return column < 1 ? 1 : column > Screen::kColumns ? Screen::kColumns : column; }
int clampRow(int row) { return row < 1 ? 1 : row > Screen::kRows ? Screen::kRows : row; }

}  // namespace

TerminalRenderer::TerminalRenderer(TerminalOutput& output, Now now)
    : output_(output), now_(std::move(now)) {}

TerminalRenderer::Clock::time_point TerminalRenderer::now() const {
  if (now_) return now_();
  timespec coarse{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &coarse);
  return Clock::time_point(std::chrono::seconds(coarse.tv_sec) + std::chrono::nanoseconds(coarse.tv_nsec));
}

void TerminalRenderer::changed(const Screen& screen) {
  if (frameHook_) frameHook_();
  if (lastFrame_ && now() - *lastFrame_ < kFrameInterval) {
    held_ = &screen;
    return;
  }
  draw(screen);
}

void TerminalRenderer::present(const Screen& screen) {
  if (frameHook_) frameHook_();
  draw(screen);
}

void TerminalRenderer::beep() { output_.write(kBell); }

void TerminalRenderer::flush() {
  if (held_) draw(*held_);
}

void TerminalRenderer::repaint() {
  if (!screenFits_) {  // still too small: the note again, the screen once it fits
    showTooSmallNote();
    return;
  }
  if (!shadow_) return;
  const Screen latest = held_ ? *held_ : *shadow_;
  shadow_.reset();
  draw(latest);
}

void TerminalRenderer::resized(bool screenFits, std::string_view tooSmallNote) {
  screenFits_ = screenFits;
  tooSmallNote_ = screenFits ? std::string_view() : tooSmallNote;
  if (!screenFits_) {
    showTooSmallNote();
    return;
  }
  // A terminal may wrap, cut or scroll its lines on a resize: draw it all.
  if (drawnBefore_)
    repaint();
  else
    flush();
}

// What the terminal showed is cut or wrapped now: say why nothing more comes
// instead, wrapped by the terminal at whatever width it has.
void TerminalRenderer::showTooSmallNote() {
  if (!tooSmallNote_.empty()) output_.write(concat(kResetAttributes, kAutowrapOn, kClearTerminal, tooSmallNote_));
}

void TerminalRenderer::appendRows(const Screen& screen, std::string& frame) const {
  int attribute = -1;
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (shadow_ && std::ranges::equal(shadow_->row(row), screen.row(row))) continue;
    int first = 0;
    int last = 0;
    for (int column = 1; column <= Screen::kColumns; ++column) {
      if (shadow_ && shadow_->at(row, column) == screen.at(row, column)) continue;
      if (first == 0) first = column;
      last = column;
    }
    if (first == 0) continue;
    frame += moveTo(row, first);
    for (int column = first; column <= last; ++column) {
      const Cell cell = screen.at(row, column);
      if (cell.attribute != attribute) {
        attribute = cell.attribute;
        frame += sgrFor(cell.attribute, look_.colour);
      }
      if (look_.utf8)
        frame += cp437Glyph(cell.code);
      else
        frame += asciiStandIn(cell.code);
    }
  }
}

void TerminalRenderer::draw(const Screen& screen) {
  if (!screenFits_) {
    held_ = &screen;  // the console's model (repaint draws no copy while too small)
    return;
  }
  held_ = nullptr;
  std::string rows;
  if (!drawnBefore_) {
    // The first clear of a run blanks rows 1 to 24 only: what the shell left
    // on row 25 stays, so the terminal then shows a blank screen but for a
    // row that the program never writes.
    drawnBefore_ = true;
    rows += sgrFor(kNormalAttribute, look_.colour);
    for (int row = 1; row < Screen::kRows; ++row) rows.append(moveTo(row, 1)).append(kEraseLine);
    shadow_.emplace();
  }
  appendRows(screen, rows);
  const int cursorRow = clampRow(screen.cursorRow);
  const int cursorColumn = clampColumn(screen.cursorColumn);
  const bool cursorMoved = !shadow_ || shadow_->cursorRow != cursorRow ||
                           shadow_->cursorColumn != cursorColumn;
  if (rows.empty() && !cursorMoved) return;

  std::string frame;
  if (!rows.empty()) {
    frame += kHideCursor;
    frame += kAutowrapOff;
    if (!shadow_) {
      frame += kResetAttributes;
      frame += kClearTerminal;
    }
    frame += rows;
    frame += kResetAttributes;
    frame += kAutowrapOn;
  }
  frame += moveTo(cursorRow, cursorColumn);
  if (!rows.empty()) frame += kShowCursor;
  output_.write(frame);

  shadow_ = screen;
  shadow_->cursorRow = cursorRow;
  shadow_->cursorColumn = cursorColumn;
  lastFrame_ = now();
}

std::string TerminalRenderer::cursorBelowScreen() const {
  bool blank = true;
  for (int column = 1; shadow_ && column <= Screen::kColumns; ++column)
    blank = blank && shadow_->at(Screen::kRows, column).code == ' ';
  return moveTo(Screen::kRows, 1) + (blank ? "" : "\r\n");
}

std::string_view terminalResetBytes() { return kReset; }

std::string_view terminalSignalResetBytes() { return kSignalReset; }

}  // namespace palverin
