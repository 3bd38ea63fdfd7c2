#pragma once
// The console: every screen and keyboard operation of the program. A pure model
// over a key source, a renderer and a clock, so it runs the same in a terminal,
// headless and in tests.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "console/clock.h"
#include "console/key.h"
#include "console/key_source.h"
#include "console/renderer.h"
#include "console/screen.h"

namespace palverin {

struct LineEntry;

class Console {
 public:
  Console(KeySource& keys, Renderer& renderer, const Clock& clock);

  void clearWindow();
  // IllegalFunctionCall for top < 1, top > bottom or bottom > 25.
  [[nodiscard]] Result<void> setTextWindow(std::int16_t top, std::int16_t bottom);
  void showLine(std::string_view text);
  // showLine, for a line of a run that goes by faster than it can be seen:
  // its bytes must stay where they are until `settle` (or any other
  // operation), and it is drawn then only if it is still on the screen. A
  // line that cannot wait (it does not start at the bottom of the window, or
  // holds a control code) is shown at once. `plain`: the caller knows that
  // it holds none, and the console does not look again.
  void queueLine(std::string_view text, bool plain = false);
  // The queued lines put on the screen, as showLine would have put them.
  void settle() const;
  void showText(std::string_view text);
  void showNumber(std::int32_t value);
  // The line typed after the prompt, 0 to 255 characters. BreakRequested when
  // a break request or Ctrl+C abandons it; InputPastEndOfFile when redirected
  // input runs out.
  [[nodiscard]] Result<std::string> promptLine(std::string_view prompt);
  // The character of the next key (0 for an extended key). InputExhausted when
  // redirected input has run out.
  [[nodiscard]] Result<std::uint8_t> waitKey();
  // "", one character, or code 0 and the scan code. InputExhausted as waitKey.
  [[nodiscard]] Result<std::string> pollKey();
  [[nodiscard]] std::string dateText() const;

  // Draws the screen now: before something is written past the console.
  void present();

  [[nodiscard]] const Screen& screen() const {
    settle();
    return screen_;
  }
  [[nodiscard]] KeySource& keys() { return keys_; }
  [[nodiscard]] const Clock& clock() const { return clock_; }

 private:
  using Action = void (Console::*)();
  // Step 1: one character, with the control codes that have an action.
  void writeChar(std::uint8_t code);
  [[nodiscard]] static Action actionFor(std::uint8_t code);
  void writeText(std::string_view text);
  // A character cell written as it is, after a pending wrap's line end.
  void putPrintable(std::uint8_t code);
  void lineEnd();
  void scrollWindow(int rows);
  // Starts an item of `length` characters on a new row when it does not fit.
  void fitItem(std::size_t length);
  // The visible cursor follows the logical one; the renderer hears of it.
  void screenChanged() const;
  void syncCursor() const;

  void beep();
  void tab();
  void cursorToTop();
  void cursorRight();
  void cursorLeft();
  void cursorUp();
  void cursorDown();

  // Line entry: the buffer drawn from where the prompt ended.
  [[nodiscard]] Result<bool> applyKeyBurst(LineEntry& entry, Key first);
  void echoEntry(std::string_view text, std::size_t position);
  void placeEntryCursor(std::size_t index, bool atEnd);

  KeySource& keys_;
  Renderer& renderer_;
  const Clock& clock_;
  // The screen and the lines queued for it: what the screen shows is both,
  // so even a look at it settles the queue.
  mutable Screen screen_;
  struct QueuedLines {
    // The latest, by count modulo the size: room for a window's height.
    std::array<std::string_view, 32> last;
    std::size_t count = 0;
  };
  mutable QueuedLines queued_;
  int windowTop_ = 1;
  int windowBottom_ = 24;
  int row_ = 1;
  int column_ = 1;  // 81 is the pending wrap

  // Where the entry's first character goes, as a cell index counted from row 1,
  // column 1 (negative once scrolled above row 1), and whether the prompt ended
  // at a pending wrap; how many characters of the entry the screen shows.
  int entryOrigin_ = 0;
  bool entryOriginPending_ = false;
  std::size_t entryShown_ = 0;
};

}  // namespace palverin
