#pragma once
// Turns the bytes a terminal sends for key presses into PC keys.
//
// Decodes the sequences of xterm-compatible terminals, tmux and screen:
// cursor, editing and function keys in their CSI and SS3 forms and with
// Shift/Alt/Ctrl modifiers, and UTF-8 characters mapped back to their code
// page 437 byte. Esc followed by any other byte is the Esc key and then that
// byte's key (Alt+key, sent so, is no key of its own). A lone Esc cannot be
// told from the start of a sequence, so it stays held until `timeout()`,
// which the caller invokes when no byte has followed for a short while; the
// decoder keeps no clock itself.
//
// Ctrl+Alt+C (Esc followed by 0x03) is the break key: it yields the break
// request rather than a key.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"

namespace palverin {

struct KeyEvent {
  enum class Kind : std::uint8_t { key, breakRequest };
  Kind kind = Kind::key;
  Key key;

  static constexpr KeyEvent of(Key k) { return KeyEvent{Kind::key, k}; }
  static constexpr KeyEvent breakRequest() { return KeyEvent{Kind::breakRequest, Key{}}; }
  friend constexpr bool operator==(KeyEvent, KeyEvent) = default;
};

class KeyDecoder {
 public:
  // Decodes as much of what has arrived as can be decided now.
  [[nodiscard]] std::vector<KeyEvent> feed(std::string_view bytes);

  // Nothing followed the held bytes in time: a lone Esc is the Esc key, Esc
  // with "[" or "O" the Esc key and that key, anything else held is an
  // incomplete sequence and is dropped.
  [[nodiscard]] std::vector<KeyEvent> timeout();

  // Bytes are held that a later byte or the timeout will decide.
  [[nodiscard]] bool pending() const { return !held_.empty(); }

  void reset() { held_.clear(); }

 private:
  void decodeHeld(bool atTimeout, std::vector<KeyEvent>& events);
  std::string held_;
};

}  // namespace palverin
