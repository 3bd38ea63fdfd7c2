// Where the merge pass tells the undo journal what it is about to do.

#include <set>

#include "console/console_texts.h"
#include "driver/run_flow.h"
#include "ledger/ledger_index.h"
#include "ledger/ledger_number.h"
#include "merge/data_file_merge.h"

namespace palverin {

Result<void> RunFlow::journalBeginPass() {
  std::vector<std::string> duplicates;
  duplicates.reserve(state_.request.duplicates.size());
  for (const std::string& typed : state_.request.duplicates)
    duplicates.push_back(normaliseLedgerNumber(typed));
  return d_.journal.beginPass(state_.prefix, state_.base, duplicates, isoTimeText(d_.console.clock().now()));
}

void RunFlow::journalWatchBase() { d_.files.watchWrites(state_.baseFile, d_.journal.baseWrites()); }

Result<void> RunFlow::journalPlanPass() {
  const LedgerFiles ledger{d_.console, d_.files, steps_};
  std::vector<Blanking> blankings;
  std::vector<PlannedMove> moves;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < state_.request.duplicates.size(); ++i) {
    const std::string number = normaliseLedgerNumber(state_.request.duplicates[i]);
    PALVERIN_TRY_ASSIGN(bool baseItself,
                        isBaseDataFile(ledger, state_.baseDataFile, DataFile(state_.prefix, number)));
    if (baseItself || !seen.insert(number).second) continue;  // passed over, or found already
    moves.push_back({i + 1, number});
    PALVERIN_TRY_ASSIGN(std::optional<std::int32_t> record, findIndexEntry(d_.files, state_.index, number));
    if (!record) continue;
    const std::span<const char> bytes = d_.files.recordBuffer(state_.index.file);
    blankings.push_back({*record, std::string(bytes.begin(), bytes.end())});
  }
  return d_.journal.planPass(blankings, moves);
}

Result<void> RunFlow::journalAppended() { return d_.journal.appended(state_.currentDuplicate + 1); }

Result<void> RunFlow::takeOutDuplicate() { return d_.journal.takeOut(d_.files, state_.duplicate); }

Result<void> RunFlow::journalEndPass() {
  // The blanks are on the disk before the journal says the pass is complete.
  PALVERIN_TRY(d_.files.syncFile(state_.index.file));
  return d_.journal.endPass();
}

void RunFlow::journalPassRefused() {
  // Best effort: a journal that cannot say it now still lists the pass as cut short.
  (void)d_.journal.passRefused();
}

}  // namespace palverin
