#pragma once
// LEDGER.NDX as 47-byte records, and the blanking of a duplicate's entry.

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/failure.h"
#include "files/file_table.h"

namespace palverin {

inline constexpr std::uint16_t kIndexRecordLength = 47;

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

// Blanks columns 6 to 45 of the first record whose columns 1 to 5 are `number`.
[[nodiscard]] Result<void> blankIndexEntry(FileTable& files, const LedgerIndex& index,
                                           std::string_view number);

}  // namespace palverin
