#pragma once
// The console: every screen and keyboard operation of the program. A pure model
// over a key source, a renderer and a clock, so it runs the same in a terminal,
// headless and in tests.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "driver/clock.h"
#include "driver/key_source.h"
#include "driver/renderer.h"
#include "driver/screen.h"

namespace palverin {

class Console {
 public:
  Console(KeySource& keys, Renderer& renderer, const Clock& clock);

  void clearWindow();
  // IllegalFunctionCall for top < 1, top > bottom or bottom > 25.
  [[nodiscard]] Result<void> setTextWindow(std::int16_t top, std::int16_t bottom);
  void showLine(std::string_view text);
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

  [[nodiscard]] const Screen& screen() const { return screen_; }
  [[nodiscard]] KeySource& keys() { return keys_; }

 private:
  KeySource& keys_;
  Renderer& renderer_;
  const Clock& clock_;
  Screen screen_;
  int windowTop_ = 1;
  int windowBottom_ = 24;
  int row_ = 1;
  int column_ = 1;  // 81 is the pending wrap
};

}  // namespace palverin
