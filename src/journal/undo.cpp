// palverin --undo: the newest pass not yet undone, taken back step by step in
// reverse order. Every file is first checked against what the journal says the
// pass left (or against what it held before, for a step the pass never took, or
// an earlier undo of it already reversed); one difference and nothing changes.
// Each reversal only puts back bytes and names the journal holds, so an undo cut
// short by a crash finishes when run again.

#include <algorithm>
#include <optional>

#include "common/cp437.h"
#include "common/text.h"
#include "journal/checksum.h"
#include "journal/file_probe.h"
#include "journal/journal_commands.h"
#include "journal/journal_names.h"
#include "journal/pass_log.h"
#include "journal/undo_choice.h"
#include "ledger/index_record.h"

namespace palverin {
namespace {

enum class BaseAction { None, Restore, Remove };

// What the undo will do, once every check has passed.
struct UndoPlan {
  std::vector<const Move*> movesBack;
  std::vector<const Blanking*> entriesBack;
  bool cutIndex = false;
  bool removeIndex = false;
  BaseAction base = BaseAction::None;
  std::uint64_t baseLengthNow = 0;
  std::vector<std::string> problems;
  std::string lookingAt;  // the file a check reads now: the one a host failure names
};

struct Names {
  const DirectoryView& dir;
  NamedFile base;
};

std::string failureText(FailureKind kind) { return std::string(failureMessage(kind)); }

// The record as the pass wrote it back: number kept, the text blank, the two
// bytes after it as they were read (NUL where the file did not hold them).
std::string blankedForm(const std::string& held) {
  std::string record = held;
  record.resize(kIndexRecordLength, '\0');
  std::fill(record.begin() + kNumberColumns, record.begin() + kFieldColumns, ' ');
  return record;
}

// The moves the pass made or may have made: each MOVE record (the kept file's
// length and checksum known), and in a pass cut short before its END each
// KEEP without one, whose file is wherever the rename left it, whole.
std::vector<const Move*> movesOf(const PassEntry& pass) {
  std::vector<const Move*> moves;
  moves.reserve(pass.moves.size() + pass.kept.size());
  for (const Move& move : pass.moves) moves.push_back(&move);
  if (pass.ended) return moves;
  for (const Move& kept : pass.kept)
    if (std::ranges::find(pass.moves, kept.position, &Move::position) == pass.moves.end()) moves.push_back(&kept);
  std::ranges::sort(moves, {}, &Move::position);
  return moves;
}

Result<void> checkMoves(HostFiles& host, const Names& names, const PassEntry& pass, UndoPlan& plan) {
  const std::vector<const Move*> moves = movesOf(pass);
  if (moves.empty()) return {};
  // The kept files are looked at only in the folder itself, never through a
  // link or anything else put under its name.
  plan.lookingAt = names.dir.folder().text;
  PALVERIN_TRY_ASSIGN(const EntryKind kind, host.kindOf(names.dir.folder().name));
  if (kind != EntryKind::Directory && kind != EntryKind::Missing) {
    plan.problems.push_back(names.dir.folder().text + ": not a folder of palverin's own (a link, a file or a FIFO)");
    return {};
  }
  for (const Move* planned : moves) {
    const Move& move = *planned;
    plan.lookingAt = names.dir.folder().text;
    Result<NamedFile> originalFile = names.dir.dataFile(move.number);
    Result<NamedFile> keptFile = names.dir.folderFile(move.folderFile);
    if (!originalFile || !keptFile) return fail(FailureKind::BadFileName);
    const std::string& original = originalFile->text;
    const std::string& kept = keptFile->text;
    const DosName* originalName = &originalFile->name;
    const DosName* keptName = &keptFile->name;
    plan.lookingAt = original;
    PALVERIN_TRY_ASSIGN(const EntryKind standing, host.kindOf(*originalName));
    if (standing == EntryKind::Other || standing == EntryKind::Directory) {
      plan.problems.push_back(original + ": a link, a directory or a device stands under this name");
      continue;
    }
    PALVERIN_TRY_ASSIGN(const std::optional<std::uint64_t> there, lengthOf(host, *originalName));
    plan.lookingAt = kept;
    PALVERIN_TRY_ASSIGN(const std::optional<std::uint64_t> inFolderNow, lengthOf(host, *keptName));
    if (!inFolderNow) {
      // Never moved (refused, or the pass stopped before), or already back.
      if (!there) plan.problems.push_back(kept + ": missing, and " + original + " is not there either");
      continue;
    }
    if (there) {
      plan.problems.push_back(original + ": a file has reappeared under this name");
      continue;
    }
    // A move only planned holds no sum: the name in the folder was free when
    // the pass planned it, under the directory's lock, and only the rename
    // puts the file there.
    const bool summed = std::ranges::find(pass.moves, move.position, &Move::position) != pass.moves.end();
    if (!summed) {
      plan.movesBack.push_back(&move);
      continue;
    }
    PALVERIN_TRY_ASSIGN(RangeSum sum, sumOf(host, *keptName, 0));
    if (sum.length != move.length || sum.checksum != move.checksum) {
      plan.problems.push_back(kept + concat(": ", sum.length, " bytes, not the ", move.length,
                                            " bytes moved there, or its bytes have changed"));
      continue;
    }
    plan.movesBack.push_back(&move);
  }
  return {};
}

Result<void> checkIndex(HostFiles& host, const Names& names, const PassEntry& pass, UndoPlan& plan) {
  plan.lookingAt = names.dir.index().text;
  PALVERIN_TRY_ASSIGN(std::optional<std::uint64_t> length, lengthOf(host, names.dir.index().name));
  const std::string index = names.dir.index().text;
  if (!pass.indexExisted) {
    // The index step created it empty; nothing could match in an empty index.
    if (length && *length > 0)
      plan.problems.push_back(index + ": the pass created it empty, it now holds bytes");
    plan.removeIndex = length.has_value();
    return {};
  }
  if (!length) {
    plan.problems.push_back(index + ": missing");
    return {};
  }
  const std::uint64_t now = *length;
  bool lengthFits = now == pass.indexLength;
  for (const Blanking& blanking : pass.blankings) {
    const std::uint64_t offset = static_cast<std::uint64_t>(blanking.record - 1) * kIndexRecordLength;
    if (blanking.bytes.size() < kIndexRecordLength && now == offset + kIndexRecordLength) lengthFits = true;
    PALVERIN_TRY_ASSIGN(std::string bytes, bytesOf(host, names.dir.index().name, offset, offset + kIndexRecordLength));
    if (bytes.starts_with(blanking.bytes)) continue;  // as before the pass
    if (bytes == blankedForm(blanking.bytes)) {
      plan.entriesBack.push_back(&blanking);
      continue;
    }
    plan.problems.push_back(index +
                            concat(": record ", blanking.record, " is not the number followed by 40 blanks"));
  }
  if (!lengthFits)
    plan.problems.push_back(index + concat(": ", now, " bytes long, the pass left it ", pass.indexLength));
  plan.cutIndex = lengthFits && now > pass.indexLength;
  return {};
}

// The base as the pass left it: each duplicate's bytes where the journal says.
Result<void> checkAppended(HostFiles& host, const Names& names, const PassEntry& pass, std::uint64_t now,
                           UndoPlan& plan) {
  if (now < pass.baseLength) {
    plan.problems.push_back(names.base.text + concat(": ", now, " bytes long, shorter than the ", pass.baseLength,
                                                " it had before the pass"));
    return {};
  }
  std::uint64_t from = pass.baseLength;
  for (const Appended& appended : pass.appended) {
    if (now < appended.length) {
      plan.problems.push_back(names.base.text +
                              concat(": ", now, " bytes long, the pass left it ", appended.length));
      return {};
    }
    PALVERIN_TRY_ASSIGN(RangeSum sum, sumOf(host, names.base.name, from, appended.length));
    if (sum.checksum != appended.checksum) {
      plan.problems.push_back(names.base.text +
                              concat(": the bytes the pass appended from offset ", from, " have changed"));
      return {};
    }
    from = appended.length;
  }
  if (!pass.ended) return {};  // cut short: what lies beyond was being written
  if (now > from) {
    // Added after the pass by something else (an editor, another program):
    // the undo would cut them off, so it says how to keep them.
    plan.problems.push_back(names.base.text +
                            concat(": ", now, " bytes long, the pass left it ", from, ": ", now - from,
                                   " bytes were added to it since. To keep them and undo the pass, save the bytes "
                                   "from offset ", from, " on (tail -c +", from + 1,
                                   "), cut the file back to ", from, " bytes (truncate -s ", from,
                                   "), run palverin --undo ", pass.number, " again, then append the saved bytes"));
    return {};
  }
  if (now != from) {
    plan.problems.push_back(names.base.text + concat(": ", now, " bytes long, the pass left it ", from));
    return {};
  }
  if (!pass.appended.empty()) {
    PALVERIN_TRY_ASSIGN(RangeSum head, sumOf(host, names.base.name, pass.start, pass.baseLength));
    if (head.checksum != pass.appended.back().headChecksum)
      plan.problems.push_back(names.base.text +
                              concat(": the bytes the pass wrote from offset ", pass.start, " have changed"));
  }
  return {};
}

Result<void> checkBase(HostFiles& host, const Names& names, const PassEntry& pass, UndoPlan& plan) {
  plan.lookingAt = names.base.text;
  PALVERIN_TRY_ASSIGN(std::optional<std::uint64_t> length, lengthOf(host, names.base.name));
  if (!length) {
    if (pass.baseExisted) plan.problems.push_back(names.base.text + ": missing");
    return {};
  }
  const std::uint64_t now = *length;
  plan.baseLengthNow = now;
  if (pass.baseExisted && now >= pass.baseLength) {
    // Its old bytes from the mark on are back (the mark is never among the
    // bytes a merge writes): only the cut may still be missing.
    PALVERIN_TRY_ASSIGN(std::string tail, bytesOf(host, names.base.name, pass.start, pass.baseLength));
    const bool tailBack = tail == pass.tail && (!pass.tail.empty() || now == pass.baseLength);
    if (tailBack) {
      if (now > pass.baseLength) plan.base = BaseAction::Restore;
      return {};
    }
  }
  PALVERIN_TRY(checkAppended(host, names, pass, now, plan));
  plan.base = pass.baseExisted ? BaseAction::Restore : BaseAction::Remove;
  return {};
}

// Where an undo is, so that the message of one cut short names the file and
// what was being done to it.
struct UndoPlace {
  std::string file;
  std::string_view operation;
};

// Opens the file for writing, runs `work`, syncs and closes it.
template <class Work>
Result<void> withWriting(HostFiles& host, const DosName& name, std::string_view file, UndoPlace& at,
                         Work&& work) {
  at = {std::string(file), "open"};
  PALVERIN_TRY_ASSIGN(HostFile opened, host.open(name, HostOpen::ReadWriteCreate));
  Result<void> done = work(opened.handle);
  if (done) {
    at.operation = "sync";
    done = host.sync(opened.handle);
  }
  if (done) at.operation = "close";
  Result<void> closed = host.close(opened.handle);
  if (!done) return done;
  return closed;
}

// The name a kept file goes back under: the one the host had for it, when the
// journal kept it (the letters' case may differ from the canonical name's).
std::string givenBackName(const Move& move) {
  return move.writtenName.empty() ? ledgerDataFileName("", move.number).value_or(move.number) : move.writtenName;
}

Result<void> moveBack(HostFiles& host, const Names& names, const UndoPlan& plan, UndoPlace& at) {
  for (auto move = plan.movesBack.rbegin(); move != plan.movesBack.rend(); ++move) {
    Result<NamedFile> kept = names.dir.folderFile((*move)->folderFile);
    Result<DosName> original = nameOf(fileNameFor(names.dir.prefix(), givenBackName(**move)));
    if (!kept || !original) return fail(FailureKind::BadFileName);
    at = {kept->text, "rename"};
    PALVERIN_TRY(host.moveFile(kept->name, *original, std::nullopt));
  }
  if (plan.movesBack.empty()) return {};
  at = {names.dir.folder().text, "sync"};
  PALVERIN_TRY(host.syncDirectoryOf(names.dir.inFolder().name));
  at = {"the ledger directory", "sync"};
  return host.syncDirectoryOf(names.dir.index().name);
}

Result<void> restoreIndex(HostFiles& host, const Names& names, const PassEntry& pass, const UndoPlan& plan,
                          UndoPlace& at) {
  const std::string index = names.dir.index().text;
  if (plan.removeIndex) {
    at = {index, "remove"};
    return host.remove(names.dir.index().name);
  }
  if (plan.entriesBack.empty() && !plan.cutIndex) return {};
  return withWriting(host, names.dir.index().name, index, at, [&](int handle) -> Result<void> {
    at.operation = "write";
    for (auto entry = plan.entriesBack.rbegin(); entry != plan.entriesBack.rend(); ++entry) {
      const std::uint64_t offset = static_cast<std::uint64_t>((*entry)->record - 1) * kIndexRecordLength;
      PALVERIN_TRY(host.writeAt(handle, offset, (*entry)->bytes));
    }
    at.operation = "truncate";
    if (plan.cutIndex) PALVERIN_TRY(host.truncate(handle, pass.indexLength));
    return {};
  });
}

Result<void> restoreBase(HostFiles& host, const Names& names, const PassEntry& pass, const UndoPlan& plan,
                         UndoPlace& at) {
  if (plan.base == BaseAction::Remove) {
    at = {names.base.text, "remove"};
    PALVERIN_TRY(host.remove(names.base.name));
    at = {"the ledger directory", "sync"};
    return host.syncDirectoryOf(names.base.name);
  }
  if (plan.base != BaseAction::Restore) return {};
  // The old tail first, then the cut: between the two the file already holds
  // all its old bytes, which the next undo recognises.
  return withWriting(host, names.base.name, names.base.text, at, [&](int handle) -> Result<void> {
    at.operation = "write";
    if (!pass.tail.empty()) PALVERIN_TRY(host.writeAt(handle, pass.start, pass.tail));
    at.operation = "truncate";
    return host.truncate(handle, pass.baseLength);
  });
}

// The summary's words for an undo done, and for one a dry run shows.
struct UndoWords {
  std::string_view undid, cutBack, removed, already, givenBack, backFrom;
};
constexpr UndoWords kDoneWords{"Undid", "cut back", "removed", "was already", "given back", "back from"};
constexpr UndoWords kDryRunWords{"Would undo",       "would be cut back",   "would be removed",
                                 "is already",       "would be given back", "would come back from"};

// "00456 BAKER": an entry as the index held it, without its line end.
std::string entryText(const Blanking& blanking) {
  std::string_view bytes(blanking.bytes);
  bytes = bytes.substr(0, std::min(bytes.size(), kFieldColumns));
  while (bytes.size() > kNumberColumns && bytes.back() == ' ') bytes.remove_suffix(1);
  return concat(utf8Text(bytes.substr(0, kNumberColumns)), " ",
                utf8Text(bytes.substr(std::min(bytes.size(), kNumberColumns))));
}

std::string summaryOf(const Names& names, const PassEntry& pass, const UndoPlan& plan, const UndoWords& words) {
  std::string text = concat(words.undid, " pass ", pass.number, " of ", shownTime(pass.date), ": base ", pass.base, "\n");
  switch (plan.base) {
    case BaseAction::Restore: {
      text += concat("  ", names.base.text, " ", words.cutBack, " to its ", pass.baseLength, " bytes from before the pass");
      const std::uint64_t cut = plan.baseLengthNow - pass.baseLength;
      const std::uint64_t lines = figuresOf(pass).lines;
      if (cut > 0)
        text += concat(": ", lines, lines == 1 ? " line, " : " lines, ", cut, cut == 1 ? " byte" : " bytes", " taken out");
      text += '\n';
      break;
    }
    case BaseAction::Remove:
      text += concat("  ", names.base.text, " ", words.removed, ": the pass had created it\n");
      break;
    case BaseAction::None:
      text += concat("  ", names.base.text, " ", words.already, " as before the pass\n");
      break;
  }
  text += concat("  ", names.dir.index().text, ": ", plan.entriesBack.size(), " blanked entr",
                 plan.entriesBack.size() == 1 ? "y " : "ies ", words.givenBack, " ",
                 plan.entriesBack.size() == 1 ? "its" : "their", " text\n");
  for (const Blanking* entry : plan.entriesBack) text += concat("    ", entryText(*entry), "\n");
  if (!plan.movesBack.empty()) {
    text += concat("  ", words.backFrom, " ", names.dir.folder().text, ":");
    // concat, not " " + name: g++ 12 warns falsely on that in Release.
    for (const Move* move : plan.movesBack) text += concat(" ", givenBackName(*move));
    text += '\n';
  }
  return text;
}

CommandReport refused(std::string message) { return {1, "", "palverin: " + std::move(message) + "\n"}; }

}  // namespace

CommandReport undoPass(HostFiles& host, std::string_view prefix, std::optional<std::uint32_t> number,
                       UndoMode mode) {
  const Result<DirectoryView> directory = DirectoryView::of(prefix);
  if (!directory) return refused("the ledger directory's names are refused: Bad file name");
  return undoPass(host, *directory, number, mode);
}

CommandReport undoPass(HostFiles& host, const DirectoryView& directory, std::optional<std::uint32_t> number,
                       UndoMode mode) {
  const std::string& journalText = directory.journal().text;
  const DosName* journalName = &directory.journal().name;
  Result<JournalContents> contents = readJournal(host, *journalName);
  if (!contents) return refused(journalText + ": " + failureText(contents.error()));
  const auto history = historyOf(*contents);
  if (!history) return {1, "", journalRefusal(journalText, history.error())};
  const std::vector<PassEntry>& passes = history->passes;
  const std::expected<std::size_t, std::string> chosen = choosePass(passes, number, directory.prefix());
  if (!chosen) return refused(chosen.error());
  const auto pass = passes.begin() + static_cast<std::ptrdiff_t>(*chosen);

  Result<NamedFile> base = directory.dataFile(pass->base);
  if (!base) return refused(concat("pass ", pass->number, ": its base ", pass->base, " names no data file"));
  const Names names{directory, std::move(*base)};

  UndoPlan plan;
  for (auto check : {checkMoves, checkIndex, checkBase}) {
    if (Result<void> checked = check(host, names, *pass, plan); !checked)
      return refused(concat("cannot undo pass ", pass->number, ": ", plan.lookingAt, ": ",
                            failureText(checked.error()), "; nothing was changed"));
  }
  if (!plan.problems.empty()) {
    CommandReport result{1, "", ""};
    for (const std::string& problem : plan.problems)
      result.err += concat("palverin: cannot undo pass ", pass->number, ": ", problem, "\n");
    result.err += "palverin: nothing was changed\n";
    return result;
  }

  JournalFile journal(host);
  UndoPlace at{journalText, "open"};
  auto step = [&]() -> Result<void> {
    PALVERIN_TRY(journal.open(*journalName, *contents));
    if (!pass->undoStarted) {
      at.operation = "write";
      PALVERIN_TRY(journal.append(markRecord("UNDO", pass->number)));
      at.operation = "sync";
      PALVERIN_TRY(journal.sync());
    }
    PALVERIN_TRY(moveBack(host, names, plan, at));
    PALVERIN_TRY(restoreIndex(host, names, *pass, plan, at));
    PALVERIN_TRY(restoreBase(host, names, *pass, plan, at));
    at = {journalText, "write"};
    return journal.append(markRecord("UNDONE", pass->number));
  };
  if (Result<void> done = step(); !done)
    return refused(concat("the undo of pass ", pass->number, " stopped at ", at.file, " (", at.operation,
                          "): ", failureText(done.error()), "; run palverin --undo again to finish it"));
  // The pass counts as undone only once that record is on the disk: if it
  // cannot be put there, it is taken off again, so that the next --undo finds
  // the pass still to finish rather than nothing left to undo.
  const std::uint64_t beforeMark = journal.end() - formatRecord(markRecord("UNDONE", pass->number)).size();
  if (Result<void> synced = journal.sync(); !synced) {
    (void)journal.cutBackTo(beforeMark);
    return refused(concat("the undo of pass ", pass->number, " is done, but ", journalText,
                          " (sync) failed: ", failureText(synced.error()),
                          "; run palverin --undo again to finish it"));
  }
  return {0, summaryOf(names, *pass, plan, mode == UndoMode::dryRun ? kDryRunWords : kDoneWords), ""};
}

}  // namespace palverin
