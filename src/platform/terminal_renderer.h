#pragma once
// The screen model drawn in a terminal, and the renderer for no terminal at all.
//
// The 25 x 80 screen stands at the top left of the terminal, each byte as its
// code page 437 glyph in UTF-8. A shadow copy of what the terminal shows
// limits each frame to the changed stretch of each row; a frame is one write.
// Bursts of changes are drawn at most once per frame interval; `present` draws
// at once and puts the terminal's cursor where the console's cursor is.
// Autowrap is off while a frame is drawn, so the last cell of row 25 never
// scrolls the terminal. The first frame blanks rows 1 to 24 and leaves row 25
// as the terminal had it, as the first clear of a run does.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/renderer.h"
#include "platform/terminal_capabilities.h"
#include "platform/terminal_output.h"

namespace palverin {

class TerminalRenderer final : public Renderer {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  static constexpr std::chrono::milliseconds kFrameInterval{16};

  // Without `now`, frames are timed by the host's coarse monotonic clock, read
  // directly: it is looked at for every change, which is every line shown.
  explicit TerminalRenderer(TerminalOutput& output, Now now = {});

  // Colour attributes or plain video; glyphs in UTF-8 or their ASCII stand-ins.
  void setLook(TerminalLook look) { look_ = look; }

  void changed(const Screen& screen) override;
  void present(const Screen& screen) override;
  void beep() override;

  // Draws a frame that the rate limit held back, if any.
  void flush();
  // The terminal has shown something else meanwhile (the program was stopped
  // and continued): clears it and draws the latest screen whole. Nothing when
  // text written past the renderer stands there, which a redraw would wipe;
  // the too-small note again while the window is still too small.
  void repaint();
  // The terminal has changed size. While it is smaller than the screen no
  // frame is drawn (the latest screen is kept) and the terminal shows
  // `tooSmallNote` alone, which says what it needs; once it holds the screen
  // again, that is drawn whole, as after `repaint`.
  void resized(bool screenFits, std::string_view tooSmallNote = {});
  // Called before each frame is considered: where a change of the terminal's
  // size is looked at while the program writes and reads no key.
  void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }
  // The terminal no longer shows what the shadow says (text was written past
  // the renderer): the next frame clears it and draws every row.
  void invalidate() { shadow_.reset(); }
  // Something has been drawn since the start or the last invalidate.
  [[nodiscard]] bool hasDrawn() const { return shadow_.has_value(); }
  // Where the cursor goes when the program ends: the start of row 25 when the
  // program left it blank (as it always does), so that all it drew stays in
  // view, else the row after it.
  [[nodiscard]] std::string cursorBelowScreen() const;

 private:
  void draw(const Screen& screen);
  void showTooSmallNote();
  void appendRows(const Screen& screen, std::string& frame) const;
  [[nodiscard]] Clock::time_point now() const;

  TerminalOutput& output_;
  Now now_;
  std::optional<Screen> shadow_;     // what the terminal shows now
  // Changed but not drawn yet: the console's own screen model, which lives
  // as long as the run, so that a change costs no copy.
  const Screen* held_ = nullptr;
  std::optional<Clock::time_point> lastFrame_;
  bool drawnBefore_ = false;  // the terminal still shows what was there before the run
  bool screenFits_ = true;
  std::string tooSmallNote_;  // shown while the screen does not fit
  std::function<void()> frameHook_;
  TerminalLook look_;
};

// No controlling terminal: the screen lives in the model only.
class HeadlessRenderer final : public Renderer {
 public:
  void changed(const Screen&) override {}
  void present(const Screen&) override {}
  void beep() override {}
};

// The bytes that give the terminal back as it was found (attributes, scroll
// region, autowrap, cursor shown), leaving the cursor where it stands.
[[nodiscard]] std::string_view terminalResetBytes();

// The same with the cursor at the start of row 25, below all that the program
// draws: for a signal that stops or ends the program, whose shell writes next.
[[nodiscard]] std::string_view terminalSignalResetBytes();

}  // namespace palverin
