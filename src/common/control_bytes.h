#pragma once
// Finding the control codes (0x00 to 0x1F) in text: most bytes of a line are
// none, so they are looked at eight at a time.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace palverin {

// How many bytes from the start are not control codes.
[[nodiscard]] inline std::size_t leadingNonControl(const unsigned char* bytes, std::size_t count) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  std::size_t done = 0;
  for (; done + 8 <= count; done += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + done, 8);
    // Some byte is below 0x20 exactly when this is not zero.
    if (((word - 0x20 * kOnes) & ~word & kHighBits) != 0) break;
  }
  while (done < count && bytes[done] >= 0x20) ++done;
  return done;
}

}  // namespace palverin
