#include "journal/file_probe.h"

#include <algorithm>

#include "common/sse2.h"
#include "journal/checksum.h"

#if PALVERIN_SSE2
#include <emmintrin.h>
#endif

namespace palverin {
namespace {

constexpr std::size_t kPiece = 256 * 1024;
constexpr std::size_t kSmallPiece = 4096;

// Opens the file for reading for the span of `use`, then closes it. As the
// program's own look at the file, not the merge's opening: a failure is told
// as what it is (a full disk, no descriptor left), never as a missing file.
template <class Use>
auto withReading(HostFiles& host, const DosName& name, Use&& use) -> decltype(use(0)) {
  PALVERIN_TRY_ASSIGN(HostFile file, host.open(name, HostOpen::ReadOwn));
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
#if PALVERIN_SSE2
  const __m128i crs = _mm_set1_epi8('\r');
  const __m128i lfs = _mm_set1_epi8('\n');
  __m128i carry = _mm_cvtsi32_si128(afterCr ? 0xFF : 0);  // the CR just before, in lane 0
  __m128i lanes = _mm_setzero_si128();
  const auto step = [&](std::size_t offset) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at + offset));
    const __m128i isCr = _mm_cmpeq_epi8(sixteen, crs);
    const __m128i afterACr = _mm_or_si128(_mm_slli_si128(isCr, 1), carry);
    lanes = _mm_sub_epi8(lanes, _mm_and_si128(_mm_cmpeq_epi8(sixteen, lfs), afterACr));
    carry = _mm_srli_si128(isCr, 15);
  };
  while (at + 16 <= bytes.size()) {
    lanes = _mm_setzero_si128();
    int steps = 0;
    // Four steps a turn of the loop, its bookkeeping shared.
    for (; steps + 4 <= 255 && at + 64 <= bytes.size(); steps += 4, at += 64) {
      step(0);
      step(16);
      step(32);
      step(48);
    }
    for (; steps < 255 && at + 16 <= bytes.size(); ++steps, at += 16) step(0);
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

Result<FileRange> addRange(HostFiles& host, const DosName& name, std::uint64_t from,
                           std::optional<std::uint64_t> to, Checksum& sum, LineCount lines) {
  return withReading(host, name, [&](int handle) -> Result<FileRange> {
    FileRange range;
    PALVERIN_TRY_ASSIGN(range.fileLength, host.length(handle));
    // No bigger a buffer than the range needs, for the small files most
    // are; to the end, room for a file that has grown since.
    const std::uint64_t end = to.value_or(range.fileLength);
    const std::uint64_t needed = end > from ? end - from : 0;
    if (needed == 0 && to) return range;
    std::string piece(static_cast<std::size_t>(std::clamp<std::uint64_t>(needed, to ? 1 : kSmallPiece, kPiece)),
                      '\0');
    bool afterCr = false;
    for (std::uint64_t at = from; !to || at < *to;) {
      const std::size_t wanted =
          to ? static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), *to - at)) : piece.size();
      PALVERIN_TRY_ASSIGN(std::size_t count, host.readAt(handle, at, std::span(piece.data(), wanted)));
      if (count == 0) break;
      const std::string_view bytes(piece.data(), count);
      sum.add(bytes);
      if (lines == LineCount::Counted) range.lines += countLines(bytes, afterCr);
      at += count;
      range.bytes += count;
    }
    return range;
  });
}

Result<RangeSum> sumOf(HostFiles& host, const DosName& name, std::uint64_t from,
                       std::optional<std::uint64_t> to) {
  Checksum sum;
  PALVERIN_TRY_ASSIGN(const FileRange range, addRange(host, name, from, to, sum, LineCount::Counted));
  return RangeSum{.checksum = sum.value(), .lines = range.lines, .length = range.bytes};
}

Result<RangeSum> fileSumOf(HostFiles& host, const DosName& name) {
  Checksum sum;
  PALVERIN_TRY_ASSIGN(const FileRange whole, addRange(host, name, 0, std::nullopt, sum));
  return RangeSum{.checksum = sum.value(), .lines = 0, .length = whole.bytes};
}

}  // namespace palverin
