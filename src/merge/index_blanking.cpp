#include "merge/index_blanking.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "ledger/index_record.h"

namespace palverin {

Result<void> blankIndexEntry(FileTable& files, const LedgerIndex& index,
                             std::string_view number) {
  PALVERIN_TRY_ASSIGN(const std::optional<std::int32_t> record, findIndexEntry(files, index, number));
  if (!record) return {};
  const std::span<char> buffer = files.recordBuffer(index.file);
  std::fill(buffer.begin() + kNumberColumns, buffer.begin() + kFieldColumns, ' ');
  return files.writeRecord(index.file, *record);
}

}  // namespace palverin
