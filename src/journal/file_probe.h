#pragma once
// Looking at the ledger files straight through the host, beside the open-file
// table: whether a file is there, its length, a range of its bytes, and the
// checksum of a range. The journal's own reading never counts as an opening of
// the program's file set.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "files/host_files.h"
#include "journal/checksum.h"

namespace palverin {

// The canonical name of a name the program builds itself.
[[nodiscard]] Result<DosName> nameOf(std::string_view name);

// The file's length, or nothing when it is not there.
[[nodiscard]] Result<std::optional<std::uint64_t>> lengthOf(HostFiles& host, const DosName& name);

// Bytes [from, to) of the file; fewer when it ends sooner.
[[nodiscard]] Result<std::string> bytesOf(HostFiles& host, const DosName& name, std::uint64_t from,
                                          std::uint64_t to);

struct RangeSum {
  std::uint64_t checksum = 0;
  std::uint64_t lines = 0;   // CR LF pairs: the lines a merge wrote there
  std::uint64_t length = 0;  // how many bytes were there to sum
};
// Over bytes [from, to) of the file (to the end when `to` is nothing).
[[nodiscard]] Result<RangeSum> sumOf(HostFiles& host, const DosName& name, std::uint64_t from,
                                     std::optional<std::uint64_t> to = std::nullopt);
// The whole file's checksum and length, lines not counted (left 0).
[[nodiscard]] Result<RangeSum> fileSumOf(HostFiles& host, const DosName& name);

struct FileRange {
  std::uint64_t fileLength = 0;  // the whole file's, when it was opened
  std::uint64_t bytes = 0;       // how many of the range were there
  std::uint64_t lines = 0;       // CR LF pairs among them, when counted
};
enum class LineCount : std::uint8_t { Skipped, Counted };
// In one opening: the file's length, and its bytes [from, to) (to its end
// when `to` is nothing) added to `sum`.
[[nodiscard]] Result<FileRange> addRange(HostFiles& host, const DosName& name, std::uint64_t from,
                                         std::optional<std::uint64_t> to, Checksum& sum,
                                         LineCount lines = LineCount::Skipped);

// The CR LF pairs in `bytes`; `afterCr` says whether the bytes before them
// ended in CR, and is left saying so for the next bytes.
[[nodiscard]] std::uint64_t countLines(std::string_view bytes, bool& afterCr);

}  // namespace palverin
