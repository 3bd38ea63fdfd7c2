#pragma once
// Where in a text file's read buffer the bytes are that may stop a run of a
// line's bytes: its control codes, of which CR, LF, NUL and the end-of-file
// mark do stop it. Found once for the whole buffer when it is filled, sixteen
// bytes a step, so that each line then finds its end with a bit search rather
// than by looking at its bytes again; every other byte (the other control
// codes too) joins the line as it is.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "common/control_bytes.h"

namespace palverin {

inline constexpr char kEndOfFileMark = 0x1A;

// The bytes that end a run of a line's bytes.
[[nodiscard]] constexpr bool stopsARun(char byte) {
  return byte == '\r' || byte == '\n' || byte == '\0' || byte == kEndOfFileMark;
}

template <std::size_t Size>
class LineEnds {
  static_assert(Size % 64 == 0);

 public:
  // Marks the control codes of `bytes` (at most Size of them). Only the
  // words that cover them are written: nextStop never looks past them.
  void find(std::span<const char> bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += 64) {
      const std::size_t count = std::min<std::size_t>(64, bytes.size() - at);
      words_[at / 64] = count == 64 ? controlsIn64(bytes.data() + at) : controlsIn(bytes.data() + at, count);
    }
  }

  // The control codes from `from` on, one after another, up to `end`: for a
  // pass over many lines that does not start its search over at each line.
  class Scan {
   public:
    Scan(const LineEnds& ends, std::size_t from, std::size_t end)
        : words_(ends.words_.data()), word_(from / 64), end_(end) {
      bits_ = word_ * 64 < end ? words_[word_] & (~std::uint64_t{0} << (from % 64)) : 0;
    }
    // Where the next control code is, or nothing when none comes before `end`.
    [[nodiscard]] std::optional<std::size_t> next() {
      while (bits_ == 0) {
        if (++word_ * 64 >= end_) return std::nullopt;
        bits_ = words_[word_];
      }
      const std::size_t at = word_ * 64 + static_cast<std::size_t>(std::countr_zero(bits_));
      bits_ &= bits_ - 1;
      if (at >= end_) return std::nullopt;
      return at;
    }

   private:
    const std::uint64_t* words_;
    std::size_t word_;
    std::size_t end_;
    std::uint64_t bits_;
  };

  // The first byte of `bytes` (those `find` was given) at or after `from` that
  // stops a run, or `end` when none comes before it.
  [[nodiscard]] std::size_t nextStop(const char* bytes, std::size_t from, std::size_t end) const {
    Scan controls(*this, from, end);
    while (const std::optional<std::size_t> at = controls.next())
      if (stopsARun(bytes[*at])) return *at;
    return end;
  }

 private:
  // A bit for each control code among `count` bytes (at most 64).
  static std::uint64_t controlsIn(const char* bytes, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t bit = 0; bit < count; ++bit)
      if (static_cast<unsigned char>(bytes[bit]) < 0x20) word |= std::uint64_t{1} << bit;
    return word;
  }

  static std::uint64_t controlsIn64(const char* bytes) {
#if PALVERIN_SSE2
    std::uint64_t word = 0;
    for (std::size_t part = 0; part < 4; ++part) {
      const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
      word |= std::uint64_t{controlMask(sixteen)} << (16 * part);
    }
    return word;
#else
    return controlsIn(bytes, 64);
#endif
  }

  std::array<std::uint64_t, Size / 64> words_{};
};

}  // namespace palverin
