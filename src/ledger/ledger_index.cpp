#include "ledger/ledger_index.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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
// A CR or LF inside the field is a character of the text, and a record holding
// one is as long as any other: only a line longer or shorter than the field
// moves the ends of the records after it.
bool endsAligned(std::string_view record, bool last) {
  using namespace std::string_view_literals;
  const std::string_view end = record.substr(kFieldColumns);
  return end == "\r\n"sv || end == "\0\0"sv || (last && end == "\r\0"sv);
}

// The numbers still looking for their record; only a number of exactly
// kNumberColumns characters can match one.
class Wanted {
 public:
  Wanted(std::span<const std::string> numbers, std::vector<std::optional<FirstRecord>>& found)
      : found_(found) {
    found_.assign(numbers.size(), std::nullopt);
    for (std::size_t at = 0; at < numbers.size(); ++at)
      if (numbers[at].size() == kNumberColumns) byNumber_[numbers[at]].push_back(at);
  }
  // The first record seen with a number is the one each asking for it takes.
  void take(std::string_view record, std::int32_t number) {
    if (byNumber_.empty()) return;
    const auto found = byNumber_.find(record.substr(0, kNumberColumns));
    if (found == byNumber_.end()) return;
    for (const std::size_t at : found->second) found_[at] = FirstRecord{number, std::string(record)};
    byNumber_.erase(found);
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::vector<std::optional<FirstRecord>>& found_;
  std::unordered_map<std::string, std::vector<std::size_t>, Hash, std::equal_to<>> byNumber_;
};

// The first record of each of `numbers` as the memory holds it.
std::vector<std::optional<FirstRecord>> firstRecordsIn(const IndexMemory& memory,
                                                       std::span<const std::string> numbers) {
  std::vector<std::optional<FirstRecord>> found(numbers.size());
  for (std::size_t at = 0; at < numbers.size(); ++at) {
    if (numbers[at].size() != kNumberColumns) continue;
    const auto first = memory.firstRecord.find(numbers[at]);
    if (first == memory.firstRecord.end()) continue;
    found[at] = FirstRecord{
        first->second,
        memory.records.substr(static_cast<std::size_t>(first->second - 1) * kIndexRecordLength, kIndexRecordLength)};
  }
  return found;
}

// Read in blocks of whole records; the missing bytes of a partial last record
// read as NUL. A misaligned record refuses the index: blanking one would
// overwrite the middle of other lines. Every record goes into `keep` too,
// when given.
Result<void> scanRecords(FileTable& files, RecordFile file, std::uint32_t count, Wanted& wanted,
                         IndexMemory* keep) {
  constexpr std::uint32_t kBlockRecords = 1394;  // just under 64 KB
  std::vector<char> block(kBlockRecords * kIndexRecordLength);
  for (std::uint32_t first = 1; first <= count; first += kBlockRecords) {
    PALVERIN_TRY_ASSIGN(const std::size_t got,
                        files.readRecordBlock(file, static_cast<std::int32_t>(first), block));
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(got), block.end(), '\0');
    const std::uint32_t records = std::min(kBlockRecords, count - first + 1);
    for (std::uint32_t i = 0; i < records; ++i) {
      const std::string_view record(block.data() + i * kIndexRecordLength, kIndexRecordLength);
      if (!endsAligned(record, first + i == count)) return fail(FailureKind::BadRecordLength);
      wanted.take(record, static_cast<std::int32_t>(first + i));
      if (keep != nullptr)
        keep->firstRecord.try_emplace(std::string(record.substr(0, kNumberColumns)),
                                      static_cast<std::int32_t>(first + i));
    }
    if (keep != nullptr) keep->records.append(block.data(), records * kIndexRecordLength);
  }
  return {};
}

Result<std::int16_t> countRecords(FileTable& files, RecordFile file, Wanted& wanted, IndexMemory* keep) {
  PALVERIN_TRY_ASSIGN(const std::uint32_t size, files.fileLength(file));
  const std::uint32_t count = recordCountOf(size);
  if (count > kMaxRecords) return fail(FailureKind::Overflow);
  if (keep != nullptr) keep->records.reserve(static_cast<std::size_t>(count) * kIndexRecordLength);
  PALVERIN_TRY(scanRecords(files, file, count, wanted, keep));
  return static_cast<std::int16_t>(count);
}

// The index's stamp now; none when the host cannot give one or the look fails
// (then nothing kept is trusted).
std::optional<FileStamp> stampNow(FileTable& files, RecordFile file) {
  Result<std::optional<FileStamp>> stamp = files.fileStamp(file);
  return stamp ? *stamp : std::nullopt;
}

}  // namespace

Result<LedgerIndex> openLedgerIndex(FileTable& files, std::string_view prefix,
                                    std::span<const std::string> numbers, IndexMemory* memory) {
  PALVERIN_TRY_ASSIGN(const RecordFile file, files.openRecordFile(indexFileName(prefix), kIndexRecordLength));
  if (memory == nullptr) {
    std::vector<std::optional<FirstRecord>> firstRecords;
    Wanted wanted(numbers, firstRecords);
    const Result<std::int16_t> count = countRecords(files, file, wanted, nullptr);
    if (!count) {
      // A refused index is not left open; its own failure is the one that counts.
      (void)files.closeFile(file);
      return fail(count.error());
    }
    return LedgerIndex{
        .file = file, .recordCount = *count, .firstRecords = std::move(firstRecords), .memory = nullptr};
  }
  // Looked at before the reading: a change made while it reads shows next time.
  const std::optional<FileStamp> stamp = stampNow(files, file);
  if (!stamp || memory->stamp != stamp) {
    *memory = IndexMemory{};
    std::vector<std::optional<FirstRecord>> none;
    Wanted wanted({}, none);
    const Result<std::int16_t> count = countRecords(files, file, wanted, memory);
    if (!count) {
      *memory = IndexMemory{};
      (void)files.closeFile(file);
      return fail(count.error());
    }
    memory->stamp = stamp;
  }
  return LedgerIndex{.file = file,
                     .recordCount = memory->recordCount(),
                     .firstRecords = firstRecordsIn(*memory, numbers),
                     .memory = memory};
}

Result<void> writeIndexRecord(FileTable& files, const LedgerIndex& index, std::int32_t record,
                              std::span<const char> bytes) {
  IndexMemory* memory = index.memory;
  // Kept only when the stamp before the write is the one held: then the
  // write is the only change since, and the stamp after it says so.
  const bool keep = memory != nullptr && memory->stamp && stampNow(files, index.file) == memory->stamp &&
                    record >= 1 && record <= memory->recordCount() && bytes.size() == kIndexRecordLength;
  if (memory != nullptr) memory->stamp.reset();
  PALVERIN_TRY(files.writeRecord(index.file, record, bytes));
  if (!keep) return {};
  memory->records.replace(static_cast<std::size_t>(record - 1) * kIndexRecordLength, kIndexRecordLength,
                          bytes.data(), bytes.size());
  memory->stamp = stampNow(files, index.file);
  return {};
}

}  // namespace palverin
