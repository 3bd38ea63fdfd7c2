#pragma once
// LEDGER.NDX read as fixed records of kIndexRecordLength bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/failure.h"
#include "files/file_table.h"
#include "ledger/index_record.h"

namespace palverin {

// The first index record whose columns 1 to 5 are a number, and its bytes as
// read (kIndexRecordLength, a partial last record completed with NUL).
struct FirstRecord {
  std::int32_t record = 0;
  std::string bytes;
};

// What a run has read of LEDGER.NDX, kept from pass to pass: every record and
// where each number first stands, with the index's stamp when the records
// were read or last written by the run. The run holds the directory's lock,
// so only another program could change the index; an index whose stamp is
// still the one kept is not read again.
struct IndexMemory {
  std::optional<FileStamp> stamp;  // none: nothing kept to trust
  std::string records;  // whole records, a partial last one completed with NUL
  std::unordered_map<std::string, std::int32_t> firstRecord;  // number -> its first record

  // Never above the index's own limit: an index over it is refused, not kept.
  [[nodiscard]] std::int16_t recordCount() const {
    return static_cast<std::int16_t>(records.size() / kIndexRecordLength);
  }
};

struct LedgerIndex {
  RecordFile file;
  std::int16_t recordCount = 0;
  // One a number asked for, in the order asked: its first record, if any.
  std::vector<std::optional<FirstRecord>> firstRecords;
  // Kept current by each blanking, when the run keeps one.
  IndexMemory* memory = nullptr;
};

// Opens prefix + "LEDGER.NDX" (created empty when missing), counts its records
// and checks that they are aligned, in one pass over the file that also finds
// the first record of each of `numbers`. With `memory`, an index no one
// changed since the run last read or wrote it is taken from there, unread;
// otherwise what the pass reads is kept there.
[[nodiscard]] Result<LedgerIndex> openLedgerIndex(FileTable& files, std::string_view prefix,
                                                  std::span<const std::string> numbers = {},
                                                  IndexMemory* memory = nullptr);

// Writes `bytes` in place of `record`, and into the memory the index was
// opened with: kept trusted only when no one else changed the index since it
// was last looked at (the stamp before the write is the one held).
[[nodiscard]] Result<void> writeIndexRecord(FileTable& files, const LedgerIndex& index, std::int32_t record,
                                            std::span<const char> bytes);

}  // namespace palverin
