#pragma once
// The directory prefix of the ledger files: the first line of LEDGER.DAT.

#include <string>

#include "common/failure.h"
#include "files/file_table.h"

namespace palverin {

// As a run reads it: a missing LEDGER.DAT is created empty, and stays.
[[nodiscard]] Result<std::string> readDirectoryPrefix(FileTable& files);

// As the commands that change nothing read it: a missing LEDGER.DAT means the
// current directory and is not created.
[[nodiscard]] Result<std::string> readPrefixLeavingFiles(FileTable& files);

}  // namespace palverin
