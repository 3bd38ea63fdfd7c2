#include "journal/merge_journal.h"
#include "ledger/ledger_files.h"

namespace palverin {

Result<void> NoJournal::beginPass(std::string_view prefix, std::string_view /*base*/,
                                  std::span<const std::string> /*duplicates*/, std::string /*date*/) {
  prefix_ = prefix;
  return {};
}

Result<void> NoJournal::planPass(std::span<const Blanking> /*blankings*/,
                                 std::span<const PlannedMove> /*moves*/) {
  return {};
}

Result<void> NoJournal::appended(std::size_t /*position*/) { return {}; }

Result<void> NoJournal::takeOut(FileTable& files, std::string_view number) {
  PALVERIN_TRY_ASSIGN(const std::string name, ledgerDataFileName(prefix_, number));
  return files.deleteFile(name);
}

Result<void> NoJournal::endPass() { return {}; }

}  // namespace palverin
