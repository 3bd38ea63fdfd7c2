// palverin --history and --forget.

#include <algorithm>
#include <numeric>

#include "files/config_read.h"
#include "files/file_table.h"
#include "journal/file_probe.h"
#include "journal/journal_commands.h"
#include "journal/journal_names.h"
#include "journal/pass_log.h"
#include "journal/text.h"

namespace palverin {
namespace {

struct FolderContents {
  std::size_t files = 0;
  std::uint64_t bytes = 0;
  std::vector<HostFiles::DirectoryEntry> entries;
};

Result<FolderContents> folderContents(HostFiles& host, std::string_view prefix) {
  PALVERIN_TRY_ASSIGN(DosName folder, nameOf(folderName(prefix)));
  // Only a real directory is the folder: what a link names is not ours to list or remove.
  PALVERIN_TRY_ASSIGN(const EntryKind kind, host.kindOf(folder));
  if (kind != EntryKind::Missing && kind != EntryKind::Directory) return fail(FailureKind::PathFileAccessError);
  PALVERIN_TRY_ASSIGN(std::vector<HostFiles::DirectoryEntry> entries, host.listDirectory(folder));
  FolderContents contents;
  contents.files = entries.size();
  for (const auto& entry : entries) contents.bytes += entry.length;
  contents.entries = std::move(entries);
  return contents;
}

std::string passLine(const PassEntry& pass) {
  std::uint64_t lines = 0;
  for (const Appended& appended : pass.appended) lines += appended.lines;
  const std::uint64_t end = pass.appended.empty() ? pass.baseLength : pass.appended.back().length;
  std::string duplicates;
  for (const std::string& duplicate : pass.duplicates)
    duplicates += (duplicates.empty() ? "" : ",") + duplicate;
  if (duplicates.empty()) duplicates = "none";
  const char* state = pass.undone        ? "undone"
                      : pass.undoStarted ? "undo not finished"
                      : pass.ended       ? "complete"
                                         : "cut short";
  return concat(pass.number, "  ", pass.date, "  base ", pass.base, "  duplicates ", duplicates, "  ", lines,
                " lines, ", end - pass.baseLength, " bytes moved  ", state, "\n");
}

CommandReport failed(std::string_view what, FailureKind kind) {
  return {1, "", concat("palverin: ", what, ": ", failureMessage(kind), "\n")};
}

// A name of ours taken by something that is not a file of ours.
std::string_view whatIsThere(EntryKind kind) {
  switch (kind) {
    case EntryKind::Directory: return "a directory";
    case EntryKind::Other: return "a link or a device";
    case EntryKind::File:
    case EntryKind::Missing: break;
  }
  return "a file";
}

// A pass withdrawn before it changed anything: nothing to list or undo.
bool changedNothing(const PassEntry& pass) { return pass.undone && !pass.undoStarted; }

}  // namespace

CommandReport showHistory(HostFiles& host, std::string_view prefix) {
  const std::string journal = journalFileName(prefix);
  Result<DosName> name = nameOf(journal);
  if (!name) return failed(journal, name.error());
  Result<JournalContents> contents = readJournal(host, *name);
  if (!contents) return failed(journal, contents.error());
  const auto history = passesOf(contents->records);
  if (contents->damaged || !history) return {1, "", "palverin: " + journal + ": damaged\n"};
  Result<FolderContents> folder = folderContents(host, prefix);
  if (!folder) return failed(folderName(prefix), folder.error());

  CommandReport result;
  if (history->forgetCutShort)
    result.out = "A --forget was cut short: the passes before it are gone; run palverin --forget to finish it.\n";
  const bool none = std::ranges::all_of(history->passes, changedNothing);
  if (none) result.out += "No merge passes recorded in " + journal + ".\n";
  for (const PassEntry& pass : history->passes)
    if (!changedNothing(pass)) result.out += passLine(pass);
  result.out += concat(folderName(prefix), " holds ", folder->files, " file", (folder->files == 1 ? "" : "s"),
                       ", ", folder->bytes, " bytes; ", journal, " is ", contents->wholeLength, " bytes.\n");
  return result;
}

CommandReport forgetJournal(HostFiles& host, std::string_view prefix) {
  const std::string journal = journalFileName(prefix);
  Result<DosName> name = nameOf(journal);
  if (!name) return failed(journal, name.error());
  Result<EntryKind> kind = host.kindOf(*name);
  if (!kind) return failed(journal, kind.error());
  if (*kind != EntryKind::Missing && *kind != EntryKind::File)
    return {1, "", concat("palverin: ", journal, ": ", whatIsThere(*kind), " is there, not a journal; nothing was changed\n")};
  Result<std::optional<std::uint64_t>> journalLength = lengthOf(host, *name);
  if (!journalLength) return failed(journal, journalLength.error());
  Result<FolderContents> folder = folderContents(host, prefix);
  if (!folder) {
    if (folder.error() != FailureKind::PathFileAccessError) return failed(folderName(prefix), folder.error());
    return {1, "", concat("palverin: ", folderName(prefix), ": not a folder of palverin's own (a link or a file); nothing was changed\n")};
  }
  if (!*journalLength && folder->files == 0) return {0, "Nothing to forget: there is no journal.\n", ""};

  // The journal says first that it is being forgotten, and goes last: a
  // --forget cut short leaves a journal that still says what is there (the
  // passes before the mark are gone), and the next --forget finishes.
  if (*journalLength) {
    Result<JournalContents> contents = readJournal(host, *name);
    if (!contents) return failed(journal, contents.error());
    JournalFile file(host);
    Result<void> marked = file.open(*name, *contents);
    if (marked) marked = file.append(forgetRecord());
    if (marked) marked = file.sync();
    file.close();
    if (!marked) return failed(journal, marked.error());
  }
  std::uint64_t freed = journalLength->value_or(0);
  for (const auto& entry : folder->entries) {
    const std::string file = inFolder(prefix, entry.name);
    Result<DosName> entryName = nameOf(file);
    if (!entryName) continue;  // not a name of ours: left as it is
    if (Result<void> removed = host.remove(*entryName); !removed) return failed(file, removed.error());
    freed += entry.length;
  }
  if (*journalLength) {
    if (!folder->entries.empty()) {
      Result<DosName> inside = nameOf(someFileInFolder(prefix));
      if (Result<void> synced = inside ? host.syncDirectoryOf(*inside) : Result<void>(fail(inside.error())); !synced)
        return failed(folderName(prefix), synced.error());
    }
    if (Result<void> removed = host.remove(*name); !removed) return failed(journal, removed.error());
    if (Result<void> synced = host.syncDirectoryOf(*name); !synced) return failed(journal, synced.error());
  }
  return {0,
          concat("Forgot every merge pass: removed ", journal, " and ", folder->files, " file",
                 (folder->files == 1 ? "" : "s"), " from ", folderName(prefix), ", ", freed,
                 " bytes freed. Nothing can be undone now.\n"),
          ""};
}

CommandReport runJournalCommand(JournalCommand command, HostFiles& host) {
  FileTable files(host);
  // As a run reads it, but a missing LEDGER.DAT is not created: it means here.
  std::string prefix;
  Result<bool> configured = files.fileExists("LEDGER.DAT");
  if (!configured) return failed("LEDGER.DAT", configured.error());
  if (*configured) {
    Result<std::string> read = readDirectoryPrefix(files);
    if (!read) return failed("LEDGER.DAT", read.error());
    prefix = std::move(*read);
  }
  if (Result<void> locked = files.lockDirectoryOf(indexFileName(prefix)); !locked) {
    if (locked.error() == FailureKind::PermissionDenied)
      return {1, "",
              "palverin: a run of palverin is working in this ledger directory; nothing was changed\n"};
    return failed("the ledger directory", locked.error());
  }
  switch (command) {
    case JournalCommand::Undo:
      return undoNewestPass(host, prefix);
    case JournalCommand::History:
      return showHistory(host, prefix);
    case JournalCommand::Forget:
      return forgetJournal(host, prefix);
  }
  return {1, "", ""};
}

}  // namespace palverin
