#pragma once
// The configuration read: the directory prefix from the first line of LEDGER.DAT.

#include <string>

#include "common/failure.h"
#include "files/file_table.h"

namespace palverin {

[[nodiscard]] Result<std::string> readDirectoryPrefix(FileTable& files);

}  // namespace palverin
