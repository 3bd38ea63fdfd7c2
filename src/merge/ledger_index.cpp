#include "merge/ledger_index.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

#include "files/file_names.h"

namespace palverin {
namespace {

constexpr std::size_t kNumberLength = 5;
constexpr std::size_t kFieldLength = 45;
constexpr std::uint32_t kMaxRecords = std::numeric_limits<std::int16_t>::max();

// Rounded to the nearest whole record; 47 is odd, so there is never a tie.
std::uint32_t recordCountOf(std::uint32_t size) {
  return (size + kIndexRecordLength / 2) / kIndexRecordLength;
}

// Every whole record must end in CR LF: a record that does not means a line
// longer than the field has shifted the records, and blanking one would
// overwrite the middle of other lines.
Result<void> checkAligned(FileTable& files, RecordFile file, std::uint32_t size) {
  const std::uint32_t wholeRecords = size / kIndexRecordLength;
  for (std::uint32_t record = 1; record <= wholeRecords; ++record) {
    PALVERIN_TRY(files.readRecord(file, static_cast<std::int32_t>(record)));
    const std::span<const char> buffer = files.recordBuffer(file);
    if (buffer[kFieldLength] != '\r' || buffer[kFieldLength + 1] != '\n')
      return fail(FailureKind::BadRecordLength);
  }
  return {};
}

Result<std::int16_t> countRecords(FileTable& files, RecordFile file) {
  PALVERIN_TRY_ASSIGN(const std::uint32_t size, files.fileLength(file));
  const std::uint32_t count = recordCountOf(size);
  if (count > kMaxRecords) return fail(FailureKind::Overflow);
  PALVERIN_TRY(checkAligned(files, file, size));
  return static_cast<std::int16_t>(count);
}

}  // namespace

Result<LedgerIndex> openLedgerIndex(FileTable& files, std::string_view prefix) {
  PALVERIN_TRY_ASSIGN(const RecordFile file, files.openRecordFile(fileNameFor(prefix, "LEDGER.NDX"),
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
  if (number.size() != kNumberLength) return std::nullopt;  // only a 5-character number can match
  for (std::int32_t record = 1; record <= index.recordCount; ++record) {
    PALVERIN_TRY(files.readRecord(index.file, record));
    const std::span<char> buffer = files.recordBuffer(index.file);
    if (std::equal(number.begin(), number.end(), buffer.begin())) return record;
  }
  return std::nullopt;
}

Result<void> blankIndexEntry(FileTable& files, const LedgerIndex& index,
                             std::string_view number) {
  const Result<std::optional<std::int32_t>> record = findIndexEntry(files, index, number);
  if (!record) return fail(record.error());
  if (!*record) return {};
  const std::span<char> buffer = files.recordBuffer(index.file);
  std::fill(buffer.begin() + kNumberLength, buffer.begin() + kFieldLength, ' ');
  return files.writeRecord(index.file, **record);
}

}  // namespace palverin
