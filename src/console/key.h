#pragma once
// One key as the PC keyboard delivers it.

#include <cstdint>

namespace palverin {

struct Key {
  bool extended = false;   // function, cursor and editing keys: no character, a scan code
  std::uint8_t code = 0;   // the character code, or the scan code of an extended key

  static constexpr Key character(std::uint8_t c) { return Key{false, c}; }
  static constexpr Key scan(std::uint8_t s) { return Key{true, s}; }
  friend constexpr bool operator==(Key, Key) = default;
};

// Scan codes the line entry gives a meaning to.
namespace scan {
inline constexpr std::uint8_t kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr std::uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr std::uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPgDn = 118, kCtrlHome = 119, kCtrlPgUp = 132;
inline constexpr std::uint8_t kShiftTab = 15;
}  // namespace scan

}  // namespace palverin
