#pragma once
// The blanking of a duplicate's index entry.

#include "common/failure.h"
#include "files/file_table.h"
#include "ledger/ledger_index.h"
#include "ledger/pass_plan.h"

namespace palverin {

// Blanks columns 6 to 45 of the duplicate's record as the index's scan found
// it; nothing when the index has no record of its number.
[[nodiscard]] Result<void> blankIndexEntry(FileTable& files, const LedgerIndex& index,
                                           const PlannedDuplicate& duplicate);

}  // namespace palverin
