#pragma once
// The ledger data files of a pass: the base's shown and appended to, each
// duplicate's shown, appended and deleted.

#include <string>
#include <string_view>

#include "common/failure.h"
#include "console/console.h"
#include "console/step.h"
#include "files/file_table.h"
#include "ledger/ledger_files.h"

namespace palverin {

// A ledger number's data file, its name built once from the normalised number:
// a number that can name no data file carries the refusal (BadFileName) to
// every step that would use the file.
struct DataFile {
  DataFile() = default;
  DataFile(std::string_view prefix, std::string_view number)
      : name(ledgerDataFileName(prefix, number)) {}
  Result<std::string> name;
};

struct LedgerFiles {
  Console& console;
  FileTable& files;
  // Each line shown or copied is a step of its own: a break request made while
  // a long data file goes by is noticed before the next line.
  StepTrail& steps;
};

[[nodiscard]] Result<void> showBaseDataFile(LedgerFiles ledger, const DataFile& base);
[[nodiscard]] Result<TextFile> openBaseForAppending(LedgerFiles ledger, const DataFile& base);
// Opens the duplicate's data file into `duplicateFile` (closed by the caller),
// shows and appends each line, then writes the base's buffer out and syncs it.
[[nodiscard]] Result<void> appendDuplicateDataFile(LedgerFiles ledger, const DataFile& duplicate,
                                                   TextFile baseFile, TextFile& duplicateFile);
[[nodiscard]] Result<void> deleteDuplicateDataFile(LedgerFiles ledger,
                                                   const DataFile& duplicate);

// True when the duplicate's data file truly is not there, or its name is refused:
// the only failures of appendDuplicateDataFile after which deleting it is safe.
[[nodiscard]] Result<bool> duplicateDataFileAbsent(LedgerFiles ledger,
                                                   const DataFile& duplicate);
// True when the duplicate names the base's own data file.
[[nodiscard]] Result<bool> isBaseDataFile(LedgerFiles ledger, const DataFile& base,
                                          const DataFile& duplicate);

}  // namespace palverin
