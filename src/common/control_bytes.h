#pragma once
// Finding the control codes (0x00 to 0x1F) in text: most bytes of a line are
// none, so they are looked at sixteen or eight at a time.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/sse2.h"

#if PALVERIN_SSE2
#include <emmintrin.h>
#endif

namespace palverin {

// Whether some one of the eight bytes of `word` is a control code.
[[nodiscard]] constexpr bool holdsControl(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  return ((word - 0x20 * kOnes) & ~word & kHighBits) != 0;
}

#if PALVERIN_SSE2
// A bit for each of the sixteen bytes that is a control code.
[[nodiscard]] inline unsigned controlMask(__m128i sixteen) {
  const __m128i highestControl = _mm_set1_epi8(0x1F);
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(sixteen, highestControl), sixteen);
  return static_cast<unsigned>(_mm_movemask_epi8(low));
}
#endif

// How many bytes from the start are not control codes. Sixteen at a time to
// the end, the last sixteen overlapping those before: no byte-by-byte tail,
// whose length a usual line would make the branches guess.
[[nodiscard]] inline std::size_t leadingNonControl(const unsigned char* bytes, std::size_t count) {
  std::size_t done = 0;
#if PALVERIN_SSE2
  for (; done + 16 <= count; done += 16) {
    const unsigned mask = controlMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + done)));
    if (mask != 0) return done + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  if (done < count && count >= 16) {
    // The bits of the bytes looked at already shifted out: bit 0 is `done`.
    const unsigned mask = controlMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + count - 16))) >>
                          (16 - (count - done));
    return mask != 0 ? done + static_cast<std::size_t>(__builtin_ctz(mask)) : count;
  }
#endif
  for (; done + 8 <= count; done += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + done, 8);
    if (holdsControl(word)) break;
  }
  while (done < count && bytes[done] >= 0x20) ++done;
  return done;
}

}  // namespace palverin
