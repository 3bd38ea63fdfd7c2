#pragma once
// The blanking of a duplicate's index entry.

#include <string_view>

#include "common/failure.h"
#include "files/file_table.h"
#include "ledger/ledger_index.h"

namespace palverin {

// Blanks columns 6 to 45 of the first record whose columns 1 to 5 are `number`.
[[nodiscard]] Result<void> blankIndexEntry(FileTable& files, const LedgerIndex& index,
                                           std::string_view number);

}  // namespace palverin
