// palverin --undo --to N: every pass after N, newest first, each as --undo
// takes one back, so each keeps its checks and can be finished when cut short.
// And the dry run of either, over an overlay of the files.

#include <algorithm>

#include "common/text.h"
#include "journal/file_probe.h"
#include "journal/journal_commands.h"
#include "journal/journal_file.h"
#include "journal/overlay_host.h"
#include "journal/pass_log.h"
#include "ledger/ledger_files.h"

namespace palverin {
namespace {

// The newest pass after `after` not undone, read afresh from the journal; 0
// when there is none (passes are counted from 1). The refusal, when the
// journal cannot be read or is not to be acted on.
std::expected<std::uint32_t, std::string> newestAfter(HostFiles& host, const DirectoryView& directory,
                                                      std::uint32_t after) {
  const std::string& journal = directory.journal().text;
  const auto unreadable = [&](FailureKind kind) {
    return std::unexpected(concat("palverin: ", journal, ": ", failureMessage(kind), "; nothing more was changed\n"));
  };
  const Result<JournalContents> contents = readJournal(host, directory.journal().name);
  if (!contents) return unreadable(contents.error());
  const auto history = historyOf(*contents);
  if (!history) return std::unexpected(journalRefusal(journal, history.error()));
  const std::vector<PassEntry>& passes = history->passes;
  const auto newest = std::ranges::find_if(passes.rbegin(), passes.rend(),
                                           [&](const PassEntry& p) { return p.number > after && !p.undone; });
  return newest == passes.rend() ? 0U : newest->number;
}

}  // namespace

CommandReport undoPassesAfter(HostFiles& host, std::string_view prefix, std::uint32_t after, UndoMode mode) {
  const Result<DirectoryView> directory = DirectoryView::of(prefix);
  if (!directory)
    return {1, "", concat("palverin: ", journalFileName(prefix), ": ", failureMessage(directory.error()),
                          "; nothing more was changed\n")};
  CommandReport report;
  std::uint32_t last = 0;
  for (int undone = 0;; ++undone) {
    const std::expected<std::uint32_t, std::string> next = newestAfter(host, *directory, after);
    if (!next) {
      report.status = 1;
      report.err += next.error();
      return report;
    }
    if (*next == 0) {
      if (undone == 0) return {1, "", concat("palverin: no pass after pass ", after, " is left to undo\n")};
      return report;
    }
    if (*next == last) {
      // Said undone, yet the journal does not say so: never loop on it.
      report.status = 1;
      report.err += concat("palverin: pass ", last, " is not marked undone in ", directory->journal().text, "\n");
      return report;
    }
    last = *next;
    CommandReport one = undoPass(host, *directory, *next, mode);
    report.out += one.out;
    report.err += one.err;
    if (one.status != 0) {
      report.status = one.status;
      return report;
    }
  }
}

CommandReport undoDryRun(HostFiles& host, std::string_view prefix, std::optional<std::uint32_t> number,
                         std::optional<std::uint32_t> after) {
  OverlayHost overlay(host);
  CommandReport report = after ? undoPassesAfter(overlay, prefix, *after, UndoMode::dryRun)
                               : undoPass(overlay, prefix, number, UndoMode::dryRun);
  report.out += "A dry run: nothing was changed.\n";
  return report;
}

}  // namespace palverin
