#include "files/file_names.h"

#include <string_view>

namespace palverin {

std::string fileNameFor(std::string_view prefix, std::string_view fixedName) {
  std::string name(prefix);
  name += fixedName;
  return name;
}

Result<std::string> ledgerDataFileName(std::string_view prefix, std::string_view ledgerNumber) {
  // A separator, a drive colon or a dot in the number would let the name
  // reach a file outside the data file set (the index itself, through the
  // extension cut), which the merge would then append to and delete.
  if (ledgerNumber.find_first_of(".\\/:") != std::string_view::npos)
    return fail(FailureKind::BadFileName);
  return fileNameFor(prefix, "LED" + std::string(ledgerNumber) + ".DAT");
}

}  // namespace palverin
