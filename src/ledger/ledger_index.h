#pragma once
// LEDGER.NDX read as fixed records of kIndexRecordLength bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

struct LedgerIndex {
  RecordFile file;
  std::int16_t recordCount = 0;
  // One a number asked for, in the order asked: its first record, if any.
  std::vector<std::optional<FirstRecord>> firstRecords;
};

// Opens prefix + "LEDGER.NDX" (created empty when missing), counts its records
// and checks that they are aligned, in one pass over the file that also finds
// the first record of each of `numbers`.
[[nodiscard]] Result<LedgerIndex> openLedgerIndex(FileTable& files, std::string_view prefix,
                                                  std::span<const std::string> numbers = {});

}  // namespace palverin
