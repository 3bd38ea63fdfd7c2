#pragma once
// palverin --undo, --history and --forget: work on the journal of the ledger
// directory that LEDGER.DAT names, without a terminal, creating nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/command_report.h"
#include "files/host_files.h"
#include "ledger/directory_view.h"

namespace palverin {

enum class JournalCommand { Undo, History, Forget };

// The operator's word on what --forget is about to remove.
enum class Consent { given, refused, cannotAsk };
// Asked with what would go ("LEDGER.JNL (3 passes, 812 bytes) and ..."); none: given.
using ForgetConsent = std::function<Consent(std::string_view whatGoes)>;

struct JournalRequest {
  JournalCommand command = JournalCommand::History;
  bool json = false;                   // --history as one JSON object a pass
  std::optional<std::uint32_t> pass = std::nullopt;   // --undo N
  std::optional<std::uint32_t> after = std::nullopt;  // --undo --to N
  bool dryRun = false;                 // --undo --dry-run: what would come back, nothing changed
  ForgetConsent consent = nullptr;     // --forget without --yes
};

// Reads the prefix as a run does (a missing LEDGER.DAT means the current
// directory, and is not created), takes the run's directory lock, then works.
[[nodiscard]] CommandReport runJournalCommand(const JournalRequest& request, HostFiles& host);

// An undo that changes the files, or one run over them kept in memory (a
// dry run), which says what it would do.
enum class UndoMode { real, dryRun };

// The refusal of a command that would change or remove the journal, when the
// journal is not one to act on (another program's, a later version's, a
// damaged one); nothing when it may be, or cannot be read now (the command
// then meets that failure itself). `outcome` as journalRefusal has it.
[[nodiscard]] std::optional<CommandReport> journalRefused(HostFiles& host, std::string_view prefix,
                                                          std::string_view outcome = "nothing was changed");

// The commands themselves, once the prefix is known and the lock held.
// Undoes pass `number` (refused while a later pass not undone shares its
// files), or without one the pass whose undo was cut short, else the newest
// not yet undone; checks everything before changing anything.
[[nodiscard]] CommandReport undoPass(HostFiles& host, std::string_view prefix,
                                     std::optional<std::uint32_t> number = std::nullopt,
                                     UndoMode mode = UndoMode::real);
// The same in the directory's names as the command made them.
[[nodiscard]] CommandReport undoPass(HostFiles& host, const DirectoryView& directory,
                                     std::optional<std::uint32_t> number, UndoMode mode);
[[nodiscard]] inline CommandReport undoNewestPass(HostFiles& host, std::string_view prefix) {
  return undoPass(host, prefix);
}
// Undoes every pass after `after` not yet undone, newest first; stops at the
// first that cannot be undone.
[[nodiscard]] CommandReport undoPassesAfter(HostFiles& host, std::string_view prefix, std::uint32_t after,
                                            UndoMode mode = UndoMode::real);
// Either undo over an overlay of `host`: every check and step of the real one,
// no file changed; the same refusals, and the summary of what would come back.
[[nodiscard]] CommandReport undoDryRun(HostFiles& host, std::string_view prefix,
                                       std::optional<std::uint32_t> number, std::optional<std::uint32_t> after);
// A header, then a line a pass; or, for `json`, one JSON object a line.
[[nodiscard]] CommandReport showHistory(HostFiles& host, std::string_view prefix, bool json = false);
// Asks `consent` once it knows what is there, before it changes anything.
[[nodiscard]] CommandReport forgetJournal(HostFiles& host, std::string_view prefix,
                                          const ForgetConsent& consent = nullptr);

}  // namespace palverin
