#pragma once
// The ledger data files of a pass: the base's shown and appended to, each
// duplicate's shown, appended and deleted. Numbers are already normalised.

#include <string_view>

#include "common/failure.h"
#include "console/console.h"
#include "console/step.h"
#include "files/file_table.h"

namespace palverin {

struct LedgerFiles {
  Console& console;
  FileTable& files;
  std::string_view prefix;
  // Each line shown or copied is a step of its own: a break request made while
  // a long data file goes by is noticed before the next line.
  StepTrail& steps;
};

[[nodiscard]] Result<void> showBaseDataFile(LedgerFiles ledger, std::string_view base);
[[nodiscard]] Result<TextFile> openBaseForAppending(LedgerFiles ledger, std::string_view base);
// Opens the duplicate's data file into `duplicateFile` (closed by the caller),
// shows and appends each line, then writes the base's buffer out and syncs it.
[[nodiscard]] Result<void> appendDuplicateDataFile(LedgerFiles ledger, std::string_view duplicate,
                                                   TextFile baseFile, TextFile& duplicateFile);
[[nodiscard]] Result<void> deleteDuplicateDataFile(LedgerFiles ledger, std::string_view duplicate);

// True when the duplicate's data file truly is not there, or its name is refused:
// the only failures of appendDuplicateDataFile after which deleting it is safe.
[[nodiscard]] Result<bool> duplicateDataFileAbsent(LedgerFiles ledger, std::string_view duplicate);
// True when the duplicate names the base's own data file.
[[nodiscard]] Result<bool> isBaseDataFile(LedgerFiles ledger, std::string_view base,
                                          std::string_view duplicate);

}  // namespace palverin
