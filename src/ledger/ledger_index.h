#pragma once
// LEDGER.NDX read as fixed records of kIndexRecordLength bytes.

#include <cstdint>
#include <span>
#include <string_view>

#include "common/failure.h"
#include "files/file_table.h"
#include "ledger/index_record.h"
#include "ledger/pass_plan.h"

namespace palverin {

struct LedgerIndex {
  RecordFile file;
  std::int16_t recordCount = 0;
};

// Opens prefix + "LEDGER.NDX" (created empty when missing), counts its records
// and checks that they are aligned, in one pass over the file that also finds
// each duplicate's record: the first whose columns 1 to 5 are its number.
[[nodiscard]] Result<LedgerIndex> openLedgerIndex(FileTable& files, std::string_view prefix,
                                                  std::span<PlannedDuplicate> duplicates = {});

}  // namespace palverin
