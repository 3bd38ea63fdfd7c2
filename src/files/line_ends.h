#pragma once
// Where in a text file's read buffer the bytes are that stop a run of a
// line's bytes: CR, LF, NUL and the end-of-file mark. Found once for the
// whole buffer when it is filled, sixteen bytes a step, so that each line
// then finds its end with a bit search rather than by looking at its bytes
// again; every other byte (other control codes too) joins the line as it is.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace palverin {

inline constexpr char kEndOfFileMark = 0x1A;

template <std::size_t Size>
class LineEnds {
  static_assert(Size % 64 == 0);

 public:
  // Marks the stopping bytes of `bytes` (at most Size of them).
  void find(std::span<const char> bytes) {
    words_.fill(0);
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    const __m128i mark = _mm_set1_epi8(kEndOfFileMark);
    for (; at + 16 <= bytes.size(); at += 16) {
      const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
      const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(sixteen, cr), _mm_cmpeq_epi8(sixteen, lf)),
                                         _mm_or_si128(_mm_cmpeq_epi8(sixteen, nul), _mm_cmpeq_epi8(sixteen, mark)));
      words_[at / 64] |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(stops))) << (at % 64);
    }
#endif
    for (; at < bytes.size(); ++at) {
      const char byte = bytes[at];
      if (byte == '\r' || byte == '\n' || byte == '\0' || byte == kEndOfFileMark)
        words_[at / 64] |= std::uint64_t{1} << (at % 64);
    }
  }

  // The first stopping byte at or after `from`, or `end` when none comes before it.
  [[nodiscard]] std::size_t nextStop(std::size_t from, std::size_t end) const {
    for (std::size_t word = from / 64; word * 64 < end; ++word) {
      std::uint64_t bits = words_[word];
      if (word == from / 64) bits &= ~std::uint64_t{0} << (from % 64);
      if (bits != 0) {
        const std::size_t stop = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        return stop < end ? stop : end;
      }
    }
    return end;
  }

 private:
  std::array<std::uint64_t, Size / 64> words_{};
};

}  // namespace palverin
