#include "journal/file_probe.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "journal/checksum.h"

namespace palverin {
namespace {

constexpr std::size_t kPiece = 256 * 1024;

// Opens the file for reading for the span of `use`, then closes it.
template <class Use>
auto withReading(HostFiles& host, const DosName& name, Use&& use) -> decltype(use(0)) {
  PALVERIN_TRY_ASSIGN(HostFile file, host.open(name, HostOpen::Read));
  auto result = use(file.handle);
  (void)host.close(file.handle);
  return result;
}

}  // namespace

Result<DosName> nameOf(std::string_view name) { return canonicalName(name); }

Result<std::optional<std::uint64_t>> lengthOf(HostFiles& host, const DosName& name) {
  PALVERIN_TRY_ASSIGN(bool there, host.exists(name));
  if (!there) return std::optional<std::uint64_t>{};
  return withReading(host, name, [&](int handle) -> Result<std::optional<std::uint64_t>> {
    PALVERIN_TRY_ASSIGN(std::uint64_t length, host.length(handle));
    return std::optional<std::uint64_t>{length};
  });
}

Result<std::string> bytesOf(HostFiles& host, const DosName& name, std::uint64_t from, std::uint64_t to) {
  return withReading(host, name, [&](int handle) -> Result<std::string> {
    std::string bytes(to > from ? to - from : 0, '\0');
    PALVERIN_TRY_ASSIGN(std::size_t count, host.readAt(handle, from, bytes));
    bytes.resize(count);
    return bytes;
  });
}

// Sixteen bytes a step where the host has the vector unit: an append counts
// the lines of every block it writes. Each byte lane counts the pairs ending
// in it, for at most 255 steps before the lanes are added up.
std::uint64_t countLines(std::string_view bytes, bool& afterCr) {
  std::uint64_t lines = 0;
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i crs = _mm_set1_epi8('\r');
  const __m128i lfs = _mm_set1_epi8('\n');
  __m128i carry = _mm_cvtsi32_si128(afterCr ? 0xFF : 0);  // the CR just before, in lane 0
  while (at + 16 <= bytes.size()) {
    __m128i lanes = _mm_setzero_si128();
    for (int steps = 0; steps < 255 && at + 16 <= bytes.size(); ++steps, at += 16) {
      const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
      const __m128i isCr = _mm_cmpeq_epi8(sixteen, crs);
      const __m128i afterACr = _mm_or_si128(_mm_slli_si128(isCr, 1), carry);
      lanes = _mm_sub_epi8(lanes, _mm_and_si128(_mm_cmpeq_epi8(sixteen, lfs), afterACr));
      carry = _mm_srli_si128(isCr, 15);
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    lines += static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
  bool cr = (_mm_cvtsi128_si32(carry) & 0xFF) != 0;
#else
  bool cr = afterCr;
#endif
  // cr: the byte before the one looked at is a CR
  for (; at < bytes.size(); ++at) {
    if (bytes[at] == '\n' && cr) ++lines;
    cr = bytes[at] == '\r';
  }
  afterCr = cr;
  return lines;
}

namespace {

// Hands each piece of bytes [from, to) of the file to `take`, in order.
template <class Take>
Result<std::uint64_t> readPieces(HostFiles& host, const DosName& name, std::uint64_t from,
                                 std::optional<std::uint64_t> to, Take&& take) {
  return withReading(host, name, [&](int handle) -> Result<std::uint64_t> {
    std::uint64_t length = 0;
    std::string piece(kPiece, '\0');
    for (std::uint64_t at = from; !to || at < *to;) {
      const std::size_t wanted =
          to ? static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, *to - at)) : kPiece;
      PALVERIN_TRY_ASSIGN(std::size_t count, host.readAt(handle, at, std::span(piece.data(), wanted)));
      if (count == 0) break;
      take(std::string_view(piece.data(), count));
      at += count;
      length += count;
    }
    return length;
  });
}

}  // namespace

Result<RangeSum> sumOf(HostFiles& host, const DosName& name, std::uint64_t from,
                       std::optional<std::uint64_t> to) {
  Checksum sum;
  RangeSum result;
  bool afterCr = false;
  PALVERIN_TRY_ASSIGN(result.length, readPieces(host, name, from, to, [&](std::string_view bytes) {
                        sum.add(bytes);
                        result.lines += countLines(bytes, afterCr);
                      }));
  result.checksum = sum.value();
  return result;
}

Result<std::uint64_t> addBytesFrom(HostFiles& host, const DosName& name, std::uint64_t from,
                                   Checksum& sum) {
  return readPieces(host, name, from, std::nullopt, [&](std::string_view bytes) { sum.add(bytes); });
}

Result<RangeSum> fileSumOf(HostFiles& host, const DosName& name) {
  Checksum sum;
  RangeSum result;
  PALVERIN_TRY_ASSIGN(result.length, readPieces(host, name, 0, std::nullopt,
                                                [&](std::string_view bytes) { sum.add(bytes); }));
  result.checksum = sum.value();
  return result;
}

}  // namespace palverin
