#pragma once
// The three command lines of index preparation, built by plain concatenation
// of their literals and the directory prefix.

#include <string>
#include <string_view>

#include "common/failure.h"

namespace palverin {

inline constexpr std::size_t kMaxCommandLineLength = 124;

// A name in a command line must read as one word to the interpreter, so a
// prefix holding a blank, a tab, a double quote, "<", ">" or "|" is refused
// with BadFileName before any command line is built from it.
[[nodiscard]] Result<void> checkCommandLinePrefix(std::string_view prefix);

// "SORT /+6 <" + prefix + "LEDGER.NEW >" + prefix + "LEDGER.SRT"
[[nodiscard]] std::string sortCommandLine(std::string_view prefix);
// "COPY " + prefix + "LEDGER.NDX " + prefix + "LEDGER.OLD"
[[nodiscard]] std::string backupCopyCommandLine(std::string_view prefix);
// "COPY " + prefix + "LEDGER.NEW " + prefix + "LEDGER.NDX"
[[nodiscard]] std::string replacingCopyCommandLine(std::string_view prefix);

}  // namespace palverin
