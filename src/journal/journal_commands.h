#pragma once
// palverin --undo, --history and --forget: work on the journal of the ledger
// directory that LEDGER.DAT names, without a terminal, creating nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/command_report.h"
#include "files/host_files.h"

namespace palverin {

enum class JournalCommand { Undo, History, Forget };

struct JournalRequest {
  JournalCommand command = JournalCommand::History;
  bool json = false;                   // --history as one JSON object a pass
  std::optional<std::uint32_t> pass = std::nullopt;   // --undo N
  std::optional<std::uint32_t> after = std::nullopt;  // --undo --to N
};

// Reads the prefix as a run does (a missing LEDGER.DAT means the current
// directory, and is not created), takes the run's directory lock, then works.
[[nodiscard]] CommandReport runJournalCommand(const JournalRequest& request, HostFiles& host);

// The commands themselves, once the prefix is known and the lock held.
// Undoes pass `number` (refused while a later pass not undone shares its
// files), or without one the pass whose undo was cut short, else the newest
// not yet undone; checks everything before changing anything.
[[nodiscard]] CommandReport undoPass(HostFiles& host, std::string_view prefix,
                                     std::optional<std::uint32_t> number = std::nullopt);
[[nodiscard]] inline CommandReport undoNewestPass(HostFiles& host, std::string_view prefix) {
  return undoPass(host, prefix);
}
// Undoes every pass after `after` not yet undone, newest first; stops at the
// first that cannot be undone.
[[nodiscard]] CommandReport undoPassesAfter(HostFiles& host, std::string_view prefix, std::uint32_t after);
// A header, then a line a pass; or, for `json`, one JSON object a line.
[[nodiscard]] CommandReport showHistory(HostFiles& host, std::string_view prefix, bool json = false);
[[nodiscard]] CommandReport forgetJournal(HostFiles& host, std::string_view prefix);

}  // namespace palverin
