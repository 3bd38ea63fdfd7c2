// palverin --history and --forget.

#include <algorithm>
#include <numeric>

#include "common/cp437.h"
#include "common/text.h"
#include "files/file_table.h"
#include "journal/file_probe.h"
#include "journal/journal_commands.h"
#include "journal/journal_names.h"
#include "journal/pass_log.h"
#include "ledger/ledger_prefix.h"

namespace palverin {
namespace {

// What one listing of the folder gave: `files` is the number of entries and `bytes` the sum of
// their lengths, so neither follows later changes on the disk.
struct FolderContents {
  std::size_t files = 0;
  std::uint64_t bytes = 0;
  std::vector<HostFiles::DirectoryEntry> entries;
};

// A folder that is not there is no failure: listDirectory gives no entries for it, and both totals
// stay 0.
Result<FolderContents> folderContents(HostFiles& host, const DirectoryView& directory) {
  const DosName& folder = directory.folder().name;
  // Only a real directory is the folder: what a link names is not ours to list or remove.
  PALVERIN_TRY_ASSIGN(const EntryKind kind, host.kindOf(folder));
  // kindOf does not follow a link, so a link to a real directory comes back as Other and is
  // refused here. forgetJournal looks for this very failure kind to word its message.
  if (kind != EntryKind::Missing && kind != EntryKind::Directory) return fail(FailureKind::PathFileAccessError);
  PALVERIN_TRY_ASSIGN(std::vector<HostFiles::DirectoryEntry> entries, host.listDirectory(folder));
  FolderContents contents;
  contents.files = entries.size();
  for (const auto& entry : entries) contents.bytes += entry.length;
  contents.entries = std::move(entries);
  return contents;
}

// The tests run from the latest stage of a pass back to the earliest, and the first that holds
// wins. A pass with both `ended` and `undoStarted` set, but not `undone`, is "undo not finished",
// not "complete"; testing `ended` first would hide the undo.
std::string_view stateOf(const PassEntry& pass) {
  return pass.undone        ? "undone"
         : pass.undoStarted ? "undo not finished"
         : pass.ended       ? "complete"
                            : "cut short";
}

// Fills with spaces up to `width`, in front when `right` is set: "pass" at width 5 becomes "
// pass". Text already as wide or wider comes back whole, never cut.
std::string padded(std::string text, std::size_t width, bool right = false) {
  if (text.size() < width) text.insert(right ? 0 : text.size(), width - text.size(), ' ');
  return text;
}

constexpr std::size_t kTimeWidth = 25;  // 1994-03-07T14:05:09+01:00

// The widths must stay those of passLine. The literal around "base" is nine characters: two
// spaces, the name filled to 5, two spaces. The state column is 17 wide because "undo not
// finished" has 17 letters.
std::string headerLine() {
  return concat(padded("pass", 5, true), "  ", padded("done at", kTimeWidth), "  base   ", padded("lines", 7, true),
                "  ", padded("bytes", 10, true), "  ", padded("state", 17), "  duplicates\n");
}

std::string passLine(const PassEntry& pass) {
  const PassFigures figures = figuresOf(pass);
  std::string duplicates;
  // Joined with commas and no spaces; the comma goes in front of each name but the first, so none
  // is left over at the end.
  for (const std::string& duplicate : pass.duplicates)
    duplicates += (duplicates.empty() ? "" : ",") + duplicate;
  if (duplicates.empty()) duplicates = "none";
  return concat(padded(std::to_string(pass.number), 5, true), "  ", padded(shownTime(pass.date), kTimeWidth),
                "  ", padded(pass.base, 5), "  ",
                padded(concat(figures.lines, figures.lines == 1 ? " line" : " lines"), 7, true), "  ",
                padded(concat(figures.bytes, figures.bytes == 1 ? " byte" : " bytes"), 10, true), "  ",
                padded(std::string(stateOf(pass)), 17), "  ", duplicates, "\n");
}

// A JSON string of a ledger text: its bytes shown as the screen shows them.
std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Taken as unsigned, so that a byte such as 0x82 is 130 in the range test and for cp437Glyph,
    // also where char is signed.
    const auto byte = static_cast<std::uint8_t>(c);
    // The two characters JSON needs escaped get a backslash in front. Other bytes outside 0x20 to
    // 0x7E go through cp437Glyph, since a raw control code is not allowed in a JSON string.
    if (c == '"' || c == '\\') (out += '\\') += c;
    else if (byte >= 0x20 && byte < 0x7F) out += c;
    else out += cp437Glyph(byte);
  }
  return out + "\"";
}

// One whole object and a line end for each pass. showHistory puts no array around them, so a
// reader takes the output line by line, and no passes give no output at all.
std::string passJson(const PassEntry& pass) {
  const PassFigures figures = figuresOf(pass);
  std::string duplicates;
  // Appended piece by piece: g++ 12 warns falsely on "literal" + string here.
  for (const std::string& duplicate : pass.duplicates) {
    if (!duplicates.empty()) duplicates += ',';
    duplicates += jsonString(duplicate);
  }
  return concat("{\"number\":", pass.number, ",\"time\":", jsonString(shownTime(pass.date)),
                ",\"base\":", jsonString(pass.base), ",\"duplicates\":[", duplicates, "],\"lines\":", figures.lines,
                ",\"bytes\":", figures.bytes, ",\"state\":", jsonString(stateOf(pass)), "}\n");
}

CommandReport failed(std::string_view what, FailureKind kind) {
  return {1, "", concat("palverin: ", what, ": ", failureMessage(kind), "\n")};
}

// A name of ours taken by something that is not a file of ours.
std::string_view whatIsThere(EntryKind kind) {
  // With no default case, a compiler can warn when EntryKind gains a value. forgetJournal asks
  // only about Directory and Other; the two remaining kinds fall out to the return below.
  switch (kind) {
    case EntryKind::Directory: return "a directory";
    case EntryKind::Other: return "a link or a device";
    case EntryKind::File:
    case EntryKind::Missing: break;
  }
  return "a file";
}

}  // namespace

CommandReport showHistory(HostFiles& host, std::string_view prefix, bool json) {
  const Result<DirectoryView> directory = DirectoryView::of(prefix);
  if (!directory) return failed(journalFileName(prefix), directory.error());
  const std::string& journal = directory->journal().text;
  const DosName& name = directory->journal().name;
  Result<JournalContents> contents = readJournal(host, name);
  if (!contents) return failed(journal, contents.error());
  const auto history = historyOf(*contents);
  if (!history) return {1, "", journalRefusal(journal, history.error())};
  Result<FolderContents> folder = folderContents(host, *directory);
  if (!folder) return failed(directory->folder().text, folder.error());

  // A successful readJournal does not tell an empty journal from a missing one, and the two are
  // worded differently below, so the host is asked.
  Result<bool> journalThere = host.exists(name);
  if (!journalThere) return failed(journal, journalThere.error());

  CommandReport result;
  // Pointers into `history->passes`, which must stay unchanged until the last line is made. Passes
  // that changed nothing are left out of both forms of output.
  std::vector<const PassEntry*> passes;
  for (const PassEntry& pass : history->passes)
    if (!changedNothing(pass)) passes.push_back(&pass);
  // The JSON form ends here: the note on a forget cut short and the line of totals are for the
  // readable form only. Failures to read the journal or the folder have been reported by now in
  // either form.
  if (json) {
    for (const PassEntry* pass : passes) result.out += passJson(*pass);
    return result;
  }
  if (history->forgetCutShort)
    result.out = "A --forget was cut short: the passes before it are gone; run palverin --forget to finish it.\n";
  if (!*journalThere) {
    result.out = "No merge passes recorded: there is no journal " + journal + ".\n";
    // Without a journal, files may still lie in the folder. Then the report goes on to the totals,
    // so that they are not passed over; the loop below adds nothing when there are no passes.
    if (folder->files == 0) return result;
  } else if (passes.empty()) {
    result.out += "No merge passes recorded in " + journal + ".\n";
  } else {
    result.out += headerLine();
  }
  for (const PassEntry* pass : passes) result.out += passLine(*pass);
  const std::string journalSize =
      *journalThere ? concat(journal, " is ", contents->wholeLength, " bytes") : "there is no " + journal;
  result.out += concat(directory->folder().text, " holds ", folder->files, " file", (folder->files == 1 ? "" : "s"),
                       ", ", folder->bytes, " bytes; ", journalSize, ".\n");
  return result;
}

namespace {

// The journal says first that it is being forgotten, and goes last: a
// --forget cut short leaves a journal that still says what is there (the
// passes before the mark are gone), and the next --forget finishes.
Result<void> markForgotten(HostFiles& host, const DosName& name, const JournalContents& contents) {
  JournalFile file(host);
  PALVERIN_TRY(file.open(name, contents));
  PALVERIN_TRY(file.append(forgetRecord()));
  // The mark must be on the disk before the caller deletes anything; a failure at any of the three
  // steps stops forgetJournal while the kept files are still there.
  return file.sync();
}

// The folder's files (the names of ours), then its directory on the disk.
CommandReport removeFolderFiles(HostFiles& host, const DirectoryView& directory, const FolderContents& folder,
                                std::uint64_t& freed) {
  for (const auto& entry : folder.entries) {
    Result<NamedFile> file = directory.folderFile(entry.name);
    if (!file) continue;  // not a name of ours: left as it is
    // The first failure ends the work, and files removed before it stay removed. The caller then
    // leaves the marked journal in place, so a later run can go on with the rest.
    if (Result<void> removed = host.remove(file->name); !removed) return failed(file->text, removed.error());
    freed += entry.length;
  }
  if (folder.entries.empty()) return {};
  // syncDirectoryOf takes a name and syncs the directory holding it. The folder's own name would
  // sync its parent, so a name inside the folder is given.
  if (Result<void> synced = host.syncDirectoryOf(directory.inFolder().name); !synced)
    return failed(directory.folder().text, synced.error());
  return {};
}

// What --forget removes, for the operator to agree to.
std::string whatGoes(const std::string& journal, const JournalContents& contents, const PassHistory& history,
                     bool journalThere, const DirectoryView& directory, const FolderContents& folder) {
  // Either part may be missing, and " and " comes only between two. A journal of 2 passes and 900
  // bytes with 3 kept files of 5000 bytes reads "(2 passes, 900 bytes) and the 3 files kept in",
  // then the folder and "(5000 bytes)". Passes are counted as showHistory lists them.
  std::string text;
  if (journalThere) {
    const auto passes = static_cast<std::size_t>(
        std::ranges::count_if(history.passes, [](const PassEntry& pass) { return !changedNothing(pass); }));
    text = concat(journal, " (", passes, passes == 1 ? " pass, " : " passes, ", contents.readLength, " bytes)");
  }
  if (folder.files > 0)
    text += concat(text.empty() ? "" : " and ", "the ", folder.files, folder.files == 1 ? " file" : " files",
                   " kept in ", directory.folder().text, " (", folder.bytes, " bytes)");
  return text;
}

// Called for any answer but `given`. Whatever is not `refused` is told as having no terminal to
// ask at; both end with status 1.
CommandReport notForgotten(Consent consent, const std::string& what) {
  if (consent == Consent::refused) return {1, "", "palverin: nothing was forgotten\n"};
  return {1, "",
          concat("palverin: --forget would remove ", what,
                 "; there is no terminal to ask at, so nothing was changed: run palverin --forget --yes\n")};
}

}  // namespace

// Looks at everything first and changes nothing until the consent is settled. Then the order is
// fixed: mark the journal, remove the kept files, remove the journal. Removing the journal earlier
// would leave files behind with no record of them after a crash.
CommandReport forgetJournal(HostFiles& host, std::string_view prefix, const ForgetConsent& consent) {
  const Result<DirectoryView> directory = DirectoryView::of(prefix);
  if (!directory) return failed(journalFileName(prefix), directory.error());
  const std::string& journal = directory->journal().text;
  const DosName& name = directory->journal().name;
  Result<EntryKind> kind = host.kindOf(name);
  if (!kind) return failed(journal, kind.error());
  if (*kind != EntryKind::Missing && *kind != EntryKind::File)
    return {1, "", concat("palverin: ", journal, ": ", whatIsThere(*kind), " is there, not a journal; nothing was changed\n")};
  // A journal that is there but cannot be read now is no missing one.
  Result<JournalContents> contents = readJournal(host, name);
  if (!contents) return failed(journal, contents.error());
  // Not ours to mark and remove, nor are the kept files it would account for.
  const auto history = historyOf(*contents);
  if (!history) return {1, "", journalRefusal(journal, history.error())};
  const bool journalThere = *kind == EntryKind::File;
  Result<FolderContents> folder = folderContents(host, *directory);
  if (!folder) {
    if (folder.error() != FailureKind::PathFileAccessError) return failed(directory->folder().text, folder.error());
    return {1, "", concat("palverin: ", directory->folder().text, ": not a folder of palverin's own (a link or a file); nothing was changed\n")};
  }
  // Kept files without a journal are still worth removing, so only the lack of both ends here,
  // with status 0.
  if (!journalThere && folder->files == 0) return {0, "Nothing to forget: there is no journal.\n", ""};
  // An empty `consent` asks nothing and the removal goes ahead.
  if (consent) {
    const std::string what = whatGoes(journal, *contents, *history, journalThere, *directory, *folder);
    if (const Consent answer = consent(what); answer != Consent::given) return notForgotten(answer, what);
  }

  if (journalThere) {
    if (Result<void> marked = markForgotten(host, name, *contents); !marked) return failed(journal, marked.error());
  }
  // Starts at the journal's bytes, and removeFolderFiles adds the length of each file it deletes:
  // 900 for the journal and files of 4000 and 1000 give 5900.
  std::uint64_t freed = contents->readLength;
  if (CommandReport removed = removeFolderFiles(host, *directory, *folder, freed); removed.status != 0) return removed;
  if (journalThere) {
    if (Result<void> removed = host.remove(name); !removed) return failed(journal, removed.error());
    // The removal is reported as done only once the directory is on the disk; otherwise a crash
    // could bring the journal's entry back.
    if (Result<void> synced = host.syncDirectoryOf(name); !synced) return failed(journal, synced.error());
  }
  return {0,
          concat("Forgot every merge pass: removed ", journal, " and ", folder->files, " file",
                 (folder->files == 1 ? "" : "s"), " from ", directory->folder().text, ", ", freed,
                 " bytes freed. Nothing can be undone now.\n"),
          ""};
}

// Gives a report only when the journal can be read but historyOf refuses it. A bad name or a
// failed read gives nothing, just as a good journal does, so nothing returned does not mean that
// the journal is sound.
std::optional<CommandReport> journalRefused(HostFiles& host, std::string_view prefix, std::string_view outcome) {
  const std::string journal = journalFileName(prefix);
  const Result<DosName> name = nameOf(journal);
  if (!name) return std::nullopt;
  const Result<JournalContents> contents = readJournal(host, *name);
  if (!contents) return std::nullopt;
  const auto history = historyOf(*contents);
  if (history) return std::nullopt;
  return CommandReport{1, "", journalRefusal(journal, history.error(), outcome)};
}

CommandReport runJournalCommand(const JournalRequest& request, HostFiles& host) {
  FileTable files(host);
  Result<std::string> read = readPrefixLeavingFiles(files);
  if (!read) return failed(kConfigurationFile, read.error());
  const std::string prefix = std::move(*read);
  // The index file's name serves only to say which directory to lock. The lock comes before the
  // choice of command, so a history or a dry run is also turned away while another run holds it.
  if (Result<void> locked = files.lockDirectoryOf(indexFileName(prefix)); !locked) {
    if (locked.error() == FailureKind::PermissionDenied)
      return {1, "",
              "palverin: a run of palverin is working in this ledger directory; nothing was changed\n"};
    return failed("the ledger directory", locked.error());
  }
  switch (request.command) {
    case JournalCommand::Undo:
      // A dry run gets both `pass` and `after` to sort out itself. In a real undo `after` wins:
      // `pass` is used only when `after` is empty.
      if (request.dryRun) return undoDryRun(host, prefix, request.pass, request.after);
      return request.after ? undoPassesAfter(host, prefix, *request.after) : undoPass(host, prefix, request.pass);
    case JournalCommand::History:
      return showHistory(host, prefix, request.json);
    case JournalCommand::Forget:
      return forgetJournal(host, prefix, request.consent);
  }
  // Each case above returns, so this is reached only by a value outside the enumeration: status 1
  // and no text.
  return {1, "", ""};
}

}  // namespace palverin
