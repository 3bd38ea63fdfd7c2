#pragma once
// The ledger data files of a pass: the base's shown and appended to, each
// duplicate's shown, appended and deleted.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "console/console.h"
#include "console/step.h"
#include "files/file_table.h"
#include "ledger/ledger_files.h"
#include "ledger/ledger_files.h"

namespace palverin {

struct LedgerFiles {
  Console& console;
  FileTable& files;
  // Each line shown or copied is a step of its own: a break request made while
  // a long data file goes by is noticed before the next line.
  StepTrail& steps;
};

[[nodiscard]] Result<void> showBaseDataFile(LedgerFiles ledger, const DataFile& base);
[[nodiscard]] Result<TextFile> openBaseForAppending(LedgerFiles ledger, const DataFile& base);
// When the base's appended lines go on the disk: before the duplicate's file
// may be deleted, or once for the whole pass, when the duplicates' files are
// kept aside and a journal says how to take the pass back.
enum class BaseSync : std::uint8_t { EachDuplicate, AtPassEnd };

// Opens the duplicate's data file into `duplicateFile` (closed by the caller),
// shows and appends each line, then writes the base's buffer out and syncs it
// (unless `sync` leaves that to the pass's end). `reads`, when given, sees the
// bytes the duplicate's file gives as it is read; `beforeSync`, when given,
// runs once every line is written, before the sync.
[[nodiscard]] Result<void> appendDuplicateDataFile(LedgerFiles ledger, const DataFile& duplicate,
                                                   TextFile baseFile, TextFile& duplicateFile,
                                                   ReadWatcher* reads = nullptr,
                                                   const std::function<Result<void>()>& beforeSync = {},
                                                   BaseSync sync = BaseSync::EachDuplicate);
[[nodiscard]] Result<void> deleteDuplicateDataFile(LedgerFiles ledger,
                                                   const DataFile& duplicate);

// True when the duplicate's data file truly is not there, or its name is refused:
// the only failures of appendDuplicateDataFile after which deleting it is safe.
[[nodiscard]] Result<bool> duplicateDataFileAbsent(LedgerFiles ledger,
                                                   const DataFile& duplicate);

}  // namespace palverin
