#pragma once
// The names the program builds: fixed names under the ledger prefix, and the
// ledger data file of a number.

#include <string>
#include <string_view>

#include "common/failure.h"

namespace palverin {

// prefix + fixed name, nothing added or trimmed.
[[nodiscard]] std::string fileNameFor(std::string_view prefix, std::string_view fixedName);

// prefix + "LED" + number + ".DAT". Refuses (BadFileName) a number holding ".",
// "\", "/" or ":", so that it can only ever name a ledger data file.
[[nodiscard]] Result<std::string> ledgerDataFileName(std::string_view prefix,
                                                     std::string_view ledgerNumber);

}  // namespace palverin
