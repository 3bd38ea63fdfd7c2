/*
 * Builds the blanked record from the copy held in the plan, not from a fresh read, and hands it to
 * writeIndexRecord.
 */
#include "merge/index_blanking.h"

#include <algorithm>
#include <string>

#include "ledger/index_record.h"

namespace palverin {

Result<void> blankIndexEntry(FileTable& files, const LedgerIndex& index, const PlannedDuplicate& duplicate) {
  if (!duplicate.record) return {};
  std::string bytes = duplicate.recordBytes;
  // The fill below counts on a whole record.
  if (bytes.size() != kIndexRecordLength) return fail(FailureKind::InternalError);
  std::fill(bytes.begin() + kNumberColumns, bytes.begin() + kFieldColumns, ' ');
  return writeIndexRecord(files, index, *duplicate.record, bytes);
}

}  // namespace palverin
