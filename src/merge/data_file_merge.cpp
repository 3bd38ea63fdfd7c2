#include "merge/data_file_merge.h"

#include <limits>
#include <string>
#include <string_view>

namespace palverin {
namespace {

// The whole lines waiting in `file`'s read buffer, taken at once: each shown,
// and written to `copyTo` when given, as the loop below would, with a pending
// break request looked at before each one. No more than the base's block has
// room for, so that no write-out (and no failure of one) falls inside them.
// False when the next line is not such a line.
Result<bool> showWaitingLines(LedgerFiles ledger, Step step, TextFile file, const TextFile* copyTo) {
  std::size_t room = std::numeric_limits<std::size_t>::max();  // no block to fill
  if (copyTo != nullptr) {
    PALVERIN_TRY_ASSIGN(room, ledger.files.blockRoom(*copyTo));
  }
  Result<void> checked;
  bool lookedAt = true;  // the first line's look was taken before
  const auto take = [&](std::string_view line, bool plain) {
    if (!lookedAt) {
      checked = ledger.steps.enter(step);
      if (!checked) return false;
    }
    lookedAt = false;
    ledger.console.queueLine(line, plain);
    return true;
  };
  PALVERIN_TRY_ASSIGN(const std::string_view lines, ledger.files.takeWholeLines(file, room, take));
  ledger.console.settle();
  if (lines.empty()) return false;
  if (copyTo != nullptr) PALVERIN_TRY(ledger.files.writeLines(*copyTo, lines));
  PALVERIN_TRY(checked);
  return true;
}

// Shows every line of `file`, and writes each one to `copyTo` when given; each
// line under `step`, where a pending break request stops the loop.
Result<void> showLines(LedgerFiles ledger, Step step, TextFile file, const TextFile* copyTo) {
  std::string line;
  for (;;) {
    PALVERIN_TRY(ledger.steps.enter(step));
    PALVERIN_TRY_ASSIGN(const bool shown, showWaitingLines(ledger, step, file, copyTo));
    if (shown) continue;
    PALVERIN_TRY_ASSIGN(const std::optional<std::string_view> read, ledger.files.nextLine(file, line));
    if (!read) return {};
    ledger.console.showLine(*read);
    if (copyTo != nullptr) PALVERIN_TRY(ledger.files.writeLine(*copyTo, *read));
  }
}

}  // namespace

Result<void> showBaseDataFile(LedgerFiles ledger, const DataFile& base) {
  PALVERIN_TRY_ASSIGN(const std::string name, base.name);
  PALVERIN_TRY_ASSIGN(const TextFile file, ledger.files.openForReading(name));
  const Result<void> shown = showLines(ledger, Step::P7ShowBaseDataFile, file, nullptr);
  const Result<void> closed = ledger.files.closeFile(file);
  if (!shown) return shown;
  return closed;
}

Result<TextFile> openBaseForAppending(LedgerFiles ledger, const DataFile& base) {
  PALVERIN_TRY_ASSIGN(const std::string name, base.name);
  return ledger.files.openForAppending(name);
}

Result<void> appendDuplicateDataFile(LedgerFiles ledger, const DataFile& duplicate,
                                     TextFile baseFile, TextFile& duplicateFile, ReadWatcher* reads,
                                     const std::function<Result<void>()>& beforeSync, BaseSync sync) {
  PALVERIN_TRY_ASSIGN(const std::string name, duplicate.name);
  PALVERIN_TRY_ASSIGN(const TextFile file, ledger.files.openForReading(name));
  duplicateFile = file;
  ledger.files.watchReads(duplicateFile, reads);
  PALVERIN_TRY(showLines(ledger, Step::P11dAppendDuplicateDataFile, duplicateFile, &baseFile));
  PALVERIN_TRY(ledger.files.flushFile(baseFile));
  if (beforeSync) PALVERIN_TRY(beforeSync());
  if (sync == BaseSync::AtPassEnd) return {};
  // On the disk, not just written out: the duplicate's file may be deleted next.
  return ledger.files.syncFile(baseFile);
}

Result<void> deleteDuplicateDataFile(LedgerFiles ledger, const DataFile& duplicate) {
  PALVERIN_TRY_ASSIGN(const std::string name, duplicate.name);
  return ledger.files.deleteFile(name);
}

Result<bool> duplicateDataFileAbsent(LedgerFiles ledger, const DataFile& duplicate) {
  const Result<std::string>& name = duplicate.name;
  if (!name) return name.error() == FailureKind::BadFileName ? Result<bool>(true)
                                                             : fail(name.error());
  const Result<bool> exists = ledger.files.fileExists(*name);
  if (!exists) return exists.error() == FailureKind::BadFileName ? Result<bool>(true)
                                                                 : fail(exists.error());
  return !*exists;
}

}  // namespace palverin
