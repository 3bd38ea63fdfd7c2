#include "platform/key_decoder.h"

#include <optional>

#include "common/cp437.h"
#include "platform/key_sequences.h"

namespace palverin {
namespace {

constexpr char kEsc = 0x1B;
constexpr char kCtrlC = 0x03;
constexpr KeyEvent kEscKey = KeyEvent::of(Key::character(27));

// What the start of the held bytes decodes to.
struct Decoded {
  bool needMore = false;          // the held bytes are a prefix; wait for more
  std::size_t consumed = 0;       // bytes used up (an unknown sequence is used up too)
  std::optional<KeyEvent> event;  // nothing for an unknown or malformed sequence
};

constexpr Decoded needMore() { return Decoded{true, 0, std::nullopt}; }
constexpr Decoded swallow(std::size_t n) { return Decoded{false, n, std::nullopt}; }
constexpr Decoded emit(std::size_t n, KeyEvent e) { return Decoded{false, n, e}; }

std::uint8_t byteAt(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// A CSI (Esc [) or SS3 (Esc O) sequence: parameter bytes 0x30-0x3F, then
// intermediate bytes 0x20-0x2F, then one final byte 0x40-0x7E.
Decoded controlSequence(std::string_view held) {
  std::size_t i = 2;
  if (held[1] == '[' && held.size() > 2 && held[2] == '[') {
    // The Linux console's F1-F5: Esc [ [ A to E.
    if (held.size() < 4) return needMore();
    const auto key = keyForSequence(held.substr(1, 3));
    return key ? emit(4, KeyEvent::of(*key)) : swallow(4);
  }
  while (i < held.size() && byteAt(held, i) >= 0x30 && byteAt(held, i) <= 0x3F) ++i;
  while (i < held.size() && byteAt(held, i) >= 0x20 && byteAt(held, i) <= 0x2F) ++i;
  if (i == held.size()) return needMore();
  if (byteAt(held, i) < 0x40 || byteAt(held, i) > 0x7E) return swallow(i);  // broken off
  const auto key = keyForSequence(held.substr(1, i));
  return key ? emit(i + 1, KeyEvent::of(*key)) : swallow(i + 1);
}

Decoded escapeSequence(std::string_view held) {
  if (held.size() == 1) return needMore();
  const char second = held[1];
  if (second == '[' || second == 'O') return controlSequence(held);
  if (second == kCtrlC) return emit(2, KeyEvent::breakRequest());
  // Esc then any other byte is two keys typed quickly: Alt keys (which
  // terminals send so) mean nothing here, and a typed-ahead Esc must stay one.
  return emit(1, kEscKey);
}

std::size_t utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// A character typed in a UTF-8 terminal: its code page 437 byte, if it has one.
Decoded utf8Character(std::string_view held) {
  const std::size_t length = utf8Length(byteAt(held, 0));
  if (length == 0) return swallow(1);
  char32_t codePoint = byteAt(held, 0) & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == held.size()) return needMore();
    if ((byteAt(held, i) & 0xC0) != 0x80) return swallow(i);
    codePoint = (codePoint << 6) | (byteAt(held, i) & 0x3F);
  }
  const auto byte = cp437ByteFor(codePoint);
  return byte ? emit(length, KeyEvent::of(Key::character(*byte))) : swallow(length);
}

Decoded decodeOne(std::string_view held) {
  const std::uint8_t first = byteAt(held, 0);
  if (first == kEsc) return escapeSequence(held);
  if (first < 0x80) return emit(1, KeyEvent::of(plainKeyFor(first)));
  return utf8Character(held);
}

// The held bytes will get no continuation.
Decoded decodeAtTimeout(std::string_view held) {
  if (held == std::string_view(&kEsc, 1)) return emit(1, kEscKey);
  // Esc [ and Esc O alone are Esc, then that key.
  if (held.size() == 2 && held[0] == kEsc) return emit(1, kEscKey);
  return swallow(held.size());
}

}  // namespace

void KeyDecoder::decodeHeld(bool atTimeout, std::vector<KeyEvent>& events) {
  while (!held_.empty()) {
    Decoded decoded = decodeOne(held_);
    if (decoded.needMore) {
      if (!atTimeout) return;
      decoded = decodeAtTimeout(held_);
    }
    if (decoded.event) events.push_back(*decoded.event);
    held_.erase(0, decoded.consumed);
  }
}

std::vector<KeyEvent> KeyDecoder::feed(std::string_view bytes) {
  held_.append(bytes);
  std::vector<KeyEvent> events;
  decodeHeld(false, events);
  return events;
}

std::vector<KeyEvent> KeyDecoder::timeout() {
  std::vector<KeyEvent> events;
  decodeHeld(true, events);
  return events;
}

}  // namespace palverin
