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

Result<RangeSum> sumOf(HostFiles& host, const DosName& name, std::uint64_t from,
                       std::optional<std::uint64_t> to) {
  return withReading(host, name, [&](int handle) -> Result<RangeSum> {
    Checksum sum;
    RangeSum result;
    bool afterCr = false;
    std::string piece(kPiece, '\0');
    for (std::uint64_t at = from; !to || at < *to;) {
      const std::size_t wanted =
          to ? static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, *to - at)) : kPiece;
      PALVERIN_TRY_ASSIGN(std::size_t count, host.readAt(handle, at, std::span(piece.data(), wanted)));
      if (count == 0) break;
      const std::string_view bytes(piece.data(), count);
      sum.add(bytes);
      for (std::size_t i = bytes.find('\n'); i != std::string_view::npos; i = bytes.find('\n', i + 1)) {
        if (i > 0 ? bytes[i - 1] == '\r' : afterCr) ++result.lines;
      }
      afterCr = bytes.back() == '\r';
      at += count;
      result.length += count;
    }
    result.checksum = sum.value();
    return result;
  });
}

}  // namespace palverin
