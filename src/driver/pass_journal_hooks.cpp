// Where the merge pass tells the undo journal what it is about to do.

#include "console/console_texts.h"
#include "driver/run_flow.h"

namespace palverin {

Result<void> RunFlow::journalBeginPass() {
  return d_.journal.beginPass(state_.prefix, state_.plan, isoTimeText(d_.console.clock().now()));
}

void RunFlow::journalWatchBase() { d_.files.watchWrites(state_.baseFile, d_.journal.baseWrites()); }

Result<void> RunFlow::journalPlanPass() { return d_.journal.planPass(state_.plan); }

ReadWatcher* RunFlow::journalDuplicateReads() { return d_.journal.duplicateReads(currentDuplicate()); }

Result<void> RunFlow::journalAppending() { return d_.journal.appending(currentDuplicate()); }

Result<void> RunFlow::journalAppended() { return d_.journal.appended(currentDuplicate()); }

Result<void> RunFlow::takeOutDuplicate() { return d_.journal.takeOut(d_.files, currentDuplicate()); }

BaseSync RunFlow::journalBaseSync() const {
  return d_.journal.syncsBaseAtEnd() ? BaseSync::AtPassEnd : BaseSync::EachDuplicate;
}

Result<void> RunFlow::journalEndPass() {
  // The appends and the blanks are on the disk before the journal says the
  // pass is complete.
  if (d_.journal.syncsBaseAtEnd()) PALVERIN_TRY(d_.files.syncFile(state_.baseFile));
  PALVERIN_TRY(d_.files.syncFile(state_.index.file));
  return d_.journal.endPass();
}

void RunFlow::journalPassRefused() {
  // Best effort: a journal that cannot say it now still lists the pass as cut short.
  (void)d_.journal.passRefused();
}

}  // namespace palverin
