#include "journal/file_probe.h"

#include <algorithm>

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

std::uint64_t countLines(std::string_view bytes, bool& afterCr) {
  if (bytes.empty()) return 0;
  std::uint64_t lines = 0;
  for (std::size_t i = bytes.find('\n'); i != std::string_view::npos; i = bytes.find('\n', i + 1)) {
    if (i > 0 ? bytes[i - 1] == '\r' : afterCr) ++lines;
  }
  afterCr = bytes.back() == '\r';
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
