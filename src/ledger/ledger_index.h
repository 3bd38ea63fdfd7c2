#pragma once
// LEDGER.NDX read as fixed records of kIndexRecordLength bytes.

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/failure.h"
#include "files/file_table.h"
#include "ledger/index_record.h"

namespace palverin {

struct LedgerIndex {
  RecordFile file;
  std::int16_t recordCount = 0;
};

// Opens prefix + "LEDGER.NDX" (created empty when missing) and counts its records.
[[nodiscard]] Result<LedgerIndex> openLedgerIndex(FileTable& files, std::string_view prefix);

// The first record whose columns 1 to 5 are `number`, left in the record
// buffer; nothing when no record has it.
[[nodiscard]] Result<std::optional<std::int32_t>> findIndexEntry(FileTable& files, const LedgerIndex& index,
                                                                 std::string_view number);

}  // namespace palverin
