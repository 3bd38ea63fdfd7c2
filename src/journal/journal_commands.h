#pragma once
// palverin --undo, --history and --forget: work on the journal of the ledger
// directory that LEDGER.DAT names, without a terminal, creating nothing.

#include <string>
#include <string_view>

#include "files/host_files.h"

namespace palverin {

enum class JournalCommand { Undo, History, Forget };

struct CommandResult {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// Reads the prefix as a run does (a missing LEDGER.DAT means the current
// directory, and is not created), takes the run's directory lock, then works.
[[nodiscard]] CommandResult runJournalCommand(JournalCommand command, HostFiles& host);

// The commands themselves, once the prefix is known and the lock held.
// Undoes the newest pass not yet undone; checks everything before changing anything.
[[nodiscard]] CommandResult undoNewestPass(HostFiles& host, std::string_view prefix);
[[nodiscard]] CommandResult showHistory(HostFiles& host, std::string_view prefix);
[[nodiscard]] CommandResult forgetJournal(HostFiles& host, std::string_view prefix);

}  // namespace palverin
