#pragma once
// Bytes from outside (a plan's numbers, a file name typed on the command line)
// as a message may quote them: control bytes and bytes from 0x80 on become
// "\xHH", so that nothing quoted can move the cursor, ring the bell or start
// an escape sequence on the operator's terminal.

#include <string>
#include <string_view>

namespace palverin {

[[nodiscard]] inline std::string escapedBytes(std::string_view bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string shown;
  shown.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
      continue;
    }
    shown += "\\x";
    shown += kDigits[byte >> 4U];
    shown += kDigits[byte & 0x0FU];
  }
  return shown;
}

}  // namespace palverin
