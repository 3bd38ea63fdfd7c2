#include "ledger/ledger_files.h"

#include <string_view>

#include "common/text.h"
#include "files/dos_name.h"

namespace palverin {

std::string fileNameFor(std::string_view prefix, std::string_view fixedName) {
  return concat(prefix, fixedName);
}

std::string inFolder(std::string_view prefix, std::string_view file) {
  return concat(prefix, kUndoFolder, "\\", file);
}

Result<std::string> ledgerDataFileName(std::string_view prefix, std::string_view ledgerNumber) {
  // A separator, a drive colon or a dot in the number would let the name
  // reach a file outside the data file set (the index itself, through the
  // extension cut), which the merge would then append to and delete.
  if (ledgerNumber.find_first_of(".\\/:") != std::string_view::npos)
    return fail(FailureKind::BadFileName);
  return concat(prefix, "LED", ledgerNumber, ".DAT");
}

DataFile::DataFile(std::string_view prefix, std::string_view number) : name(ledgerDataFileName(prefix, number)) {
  // Refused here, once, so that the planning of a pass passes over such a
  // duplicate as its opening and its deletion do.
  if (name && !canonicalName(*name)) name = fail(FailureKind::BadFileName);
}

}  // namespace palverin
