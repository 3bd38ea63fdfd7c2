#include "ledger/ledger_index.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "common/control_bytes.h"
#include "ledger/ledger_files.h"

namespace palverin {
namespace {

constexpr std::uint32_t kMaxRecords = std::numeric_limits<std::int16_t>::max();

// Rounded to the nearest whole record; 47 is odd, so there is never a tie.
std::uint32_t recordCountOf(std::uint32_t size) {
  return (size + kIndexRecordLength / 2) / kIndexRecordLength;
}

// How a record may end: CR LF as index preparation writes it, or NUL NUL when
// a partial last record was blanked and written back whole. The last record
// may also end in CR and the completing NUL (a last line ending in CR alone).
bool endsAligned(std::string_view end, bool last) {
  using namespace std::string_view_literals;
  return end == "\r\n"sv || end == "\0\0"sv || (last && end == "\r\0"sv);
}

// A record whose field holds no line end, and that ends aligned.
bool alignedRecord(std::string_view record, bool last) {
  const std::string_view field = record.substr(0, kFieldColumns);
  const bool plain =
      leadingNonControl(reinterpret_cast<const unsigned char*>(field.data()), field.size()) == field.size();
  const auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
  return (plain || std::ranges::none_of(field, lineEnd)) && endsAligned(record.substr(kFieldColumns), last);
}

// A line longer or shorter than the field shifts the records after it, and
// blanking one would overwrite the middle of other lines. Read in blocks of
// whole records; the missing bytes of a partial last record read as NUL.
Result<void> checkAligned(FileTable& files, RecordFile file, std::uint32_t count) {
  constexpr std::uint32_t kBlockRecords = 1394;  // just under 64 KB
  std::vector<char> block(kBlockRecords * kIndexRecordLength);
  for (std::uint32_t first = 1; first <= count; first += kBlockRecords) {
    PALVERIN_TRY_ASSIGN(const std::size_t got,
                        files.readRecordBlock(file, static_cast<std::int32_t>(first), block));
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(got), block.end(), '\0');
    const std::uint32_t records = std::min(kBlockRecords, count - first + 1);
    for (std::uint32_t i = 0; i < records; ++i) {
      const std::string_view record(block.data() + i * kIndexRecordLength, kIndexRecordLength);
      if (!alignedRecord(record, first + i == count)) return fail(FailureKind::BadRecordLength);
    }
  }
  return {};
}

Result<std::int16_t> countRecords(FileTable& files, RecordFile file) {
  PALVERIN_TRY_ASSIGN(const std::uint32_t size, files.fileLength(file));
  const std::uint32_t count = recordCountOf(size);
  if (count > kMaxRecords) return fail(FailureKind::Overflow);
  PALVERIN_TRY(checkAligned(files, file, count));
  return static_cast<std::int16_t>(count);
}

}  // namespace

Result<LedgerIndex> openLedgerIndex(FileTable& files, std::string_view prefix) {
  PALVERIN_TRY_ASSIGN(const RecordFile file, files.openRecordFile(indexFileName(prefix),
                                                                  kIndexRecordLength));
  const Result<std::int16_t> count = countRecords(files, file);
  if (!count) {
    // A refused index is not left open; its own failure is the one that counts.
    (void)files.closeFile(file);
    return fail(count.error());
  }
  return LedgerIndex{.file = file, .recordCount = *count};
}

Result<std::optional<std::int32_t>> findIndexEntry(FileTable& files, const LedgerIndex& index,
                                                   std::string_view number) {
  if (number.size() != kNumberColumns) return std::nullopt;  // only a 5-character number can match
  const std::span<char> buffer = files.recordBuffer(index.file);  // each record is read into it
  for (std::int32_t record = 1; record <= index.recordCount; ++record) {
    PALVERIN_TRY(files.readRecord(index.file, record));
    if (std::equal(number.begin(), number.end(), buffer.begin())) return record;
  }
  return std::nullopt;
}

}  // namespace palverin
