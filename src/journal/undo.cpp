// palverin --undo: the newest pass not yet undone, taken back step by step in
// reverse order. Every file is first checked against what the journal says the
// pass left (or against what it held before, for a step the pass never took, or
// an earlier undo of it already reversed); one difference and nothing changes.
// Each reversal only puts back bytes and names the journal holds, so an undo cut
// short by a crash finishes when run again.

#include <algorithm>
#include <optional>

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
  std::vector<std::string> problems;
};

struct Names {
  std::string_view prefix;
  std::string base;
  DosName baseName;
  DosName indexName;
  DosName journalName;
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

Result<void> checkMoves(HostFiles& host, const Names& names, const PassEntry& pass, UndoPlan& plan) {
  for (const Move& move : pass.moves) {
    PALVERIN_TRY_ASSIGN(std::string original, ledgerDataFileName(names.prefix, move.number));
    const std::string kept = inFolder(names.prefix, move.folderFile);
    Result<DosName> originalName = nameOf(original);
    Result<DosName> keptName = nameOf(kept);
    if (!originalName || !keptName) return fail(FailureKind::BadFileName);
    PALVERIN_TRY_ASSIGN(const std::optional<std::uint64_t> there, lengthOf(host, *originalName));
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
  PALVERIN_TRY_ASSIGN(std::optional<std::uint64_t> length, lengthOf(host, names.indexName));
  const std::string index = indexFileName(names.prefix);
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
    PALVERIN_TRY_ASSIGN(std::string bytes, bytesOf(host, names.indexName, offset, offset + kIndexRecordLength));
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
    plan.problems.push_back(names.base + concat(": ", now, " bytes long, shorter than the ", pass.baseLength,
                                                " it had before the pass"));
    return {};
  }
  std::uint64_t from = pass.baseLength;
  for (const Appended& appended : pass.appended) {
    if (now < appended.length) {
      plan.problems.push_back(names.base +
                              concat(": ", now, " bytes long, the pass left it ", appended.length));
      return {};
    }
    PALVERIN_TRY_ASSIGN(RangeSum sum, sumOf(host, names.baseName, from, appended.length));
    if (sum.checksum != appended.checksum) {
      plan.problems.push_back(names.base +
                              concat(": the bytes the pass appended from offset ", from, " have changed"));
      return {};
    }
    from = appended.length;
  }
  if (!pass.ended) return {};  // cut short: what lies beyond was being written
  if (now != from) {
    plan.problems.push_back(names.base + concat(": ", now, " bytes long, the pass left it ", from));
    return {};
  }
  if (!pass.appended.empty()) {
    PALVERIN_TRY_ASSIGN(RangeSum head, sumOf(host, names.baseName, pass.start, pass.baseLength));
    if (head.checksum != pass.appended.back().headChecksum)
      plan.problems.push_back(names.base +
                              concat(": the bytes the pass wrote from offset ", pass.start, " have changed"));
  }
  return {};
}

Result<void> checkBase(HostFiles& host, const Names& names, const PassEntry& pass, UndoPlan& plan) {
  PALVERIN_TRY_ASSIGN(std::optional<std::uint64_t> length, lengthOf(host, names.baseName));
  if (!length) {
    if (pass.baseExisted) plan.problems.push_back(names.base + ": missing");
    return {};
  }
  const std::uint64_t now = *length;
  if (pass.baseExisted && now >= pass.baseLength) {
    // Its old bytes from the mark on are back (the mark is never among the
    // bytes a merge writes): only the cut may still be missing.
    PALVERIN_TRY_ASSIGN(std::string tail, bytesOf(host, names.baseName, pass.start, pass.baseLength));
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

template <class Work>
Result<void> withWriting(HostFiles& host, const DosName& name, Work&& work) {
  PALVERIN_TRY_ASSIGN(HostFile file, host.open(name, HostOpen::ReadWriteCreate));
  Result<void> done = work(file.handle);
  if (done) done = host.sync(file.handle);
  Result<void> closed = host.close(file.handle);
  if (!done) return done;
  return closed;
}

Result<void> moveBack(HostFiles& host, const Names& names, const UndoPlan& plan) {
  for (auto move = plan.movesBack.rbegin(); move != plan.movesBack.rend(); ++move) {
    PALVERIN_TRY_ASSIGN(std::string original, ledgerDataFileName(names.prefix, (*move)->number));
    Result<DosName> from = nameOf(inFolder(names.prefix, (*move)->folderFile));
    Result<DosName> to = nameOf(original);
    if (!from || !to) return fail(FailureKind::BadFileName);
    PALVERIN_TRY(host.moveFile(*from, *to));
  }
  if (plan.movesBack.empty()) return {};
  PALVERIN_TRY_ASSIGN(DosName folder, nameOf(someFileInFolder(names.prefix)));
  PALVERIN_TRY(host.syncDirectoryOf(folder));
  return host.syncDirectoryOf(names.indexName);
}

Result<void> restoreIndex(HostFiles& host, const Names& names, const PassEntry& pass, const UndoPlan& plan) {
  if (plan.removeIndex) return host.remove(names.indexName);
  if (plan.entriesBack.empty() && !plan.cutIndex) return {};
  return withWriting(host, names.indexName, [&](int handle) -> Result<void> {
    for (auto entry = plan.entriesBack.rbegin(); entry != plan.entriesBack.rend(); ++entry) {
      const std::uint64_t offset = static_cast<std::uint64_t>((*entry)->record - 1) * kIndexRecordLength;
      PALVERIN_TRY(host.writeAt(handle, offset, (*entry)->bytes));
    }
    if (plan.cutIndex) PALVERIN_TRY(host.truncate(handle, pass.indexLength));
    return {};
  });
}

Result<void> restoreBase(HostFiles& host, const Names& names, const PassEntry& pass, const UndoPlan& plan) {
  if (plan.base == BaseAction::Remove) {
    PALVERIN_TRY(host.remove(names.baseName));
    return host.syncDirectoryOf(names.baseName);
  }
  if (plan.base != BaseAction::Restore) return {};
  // The old tail first, then the cut: between the two the file already holds
  // all its old bytes, which the next undo recognises.
  return withWriting(host, names.baseName, [&](int handle) -> Result<void> {
    if (!pass.tail.empty()) PALVERIN_TRY(host.writeAt(handle, pass.start, pass.tail));
    return host.truncate(handle, pass.baseLength);
  });
}

std::string summaryOf(const Names& names, const PassEntry& pass, const UndoPlan& plan) {
  std::string text = concat("Undid pass ", pass.number, " of ", pass.date, ": base ", pass.base, "\n");
  switch (plan.base) {
    case BaseAction::Restore:
      text += concat("  ", names.base, " cut back to its ", pass.baseLength, " bytes from before the pass\n");
      break;
    case BaseAction::Remove:
      text += concat("  ", names.base, " removed: the pass had created it\n");
      break;
    case BaseAction::None:
      text += concat("  ", names.base, " was already as before the pass\n");
      break;
  }
  text += concat("  ", indexFileName(names.prefix), ": ", plan.entriesBack.size(), " blanked entr",
                 plan.entriesBack.size() == 1 ? "y" : "ies", " given back ",
                 plan.entriesBack.size() == 1 ? "its" : "their", " text\n");
  if (!plan.movesBack.empty()) {
    text += "  back from " + folderName(names.prefix) + ":";
    for (const Move* move : plan.movesBack) text += " LED" + move->number + ".DAT";
    text += '\n';
  }
  return text;
}

CommandReport refused(std::string message) { return {1, "", "palverin: " + std::move(message) + "\n"}; }

}  // namespace

CommandReport undoPass(HostFiles& host, std::string_view prefix, std::optional<std::uint32_t> number) {
  const std::string journalText = journalFileName(prefix);
  Result<DosName> journalName = nameOf(journalText);
  Result<DosName> indexName = nameOf(indexFileName(prefix));
  if (!journalName || !indexName) return refused("the ledger directory's names are refused: Bad file name");
  Result<JournalContents> contents = readJournal(host, *journalName);
  if (!contents) return refused(journalText + ": " + failureText(contents.error()));
  const auto passes = passesOf(contents->records);
  if (contents->damaged || !passes) return refused(journalText + ": damaged; nothing was changed");
  const std::expected<std::size_t, std::string> chosen = choosePass(*passes, number, prefix);
  if (!chosen) return refused(chosen.error());
  const auto pass = passes->begin() + static_cast<std::ptrdiff_t>(*chosen);

  Result<std::string> base = ledgerDataFileName(prefix, pass->base);
  Result<DosName> baseName = base ? nameOf(*base) : Result<DosName>(fail(base.error()));
  if (!baseName)
    return refused(concat("pass ", pass->number, ": its base ", pass->base, " names no data file"));
  const Names names{prefix, *base, *baseName, *indexName, *journalName};

  UndoPlan plan;
  for (auto check : {checkMoves, checkIndex, checkBase}) {
    if (Result<void> checked = check(host, names, *pass, plan); !checked)
      return refused(concat("cannot undo pass ", pass->number, ": ", failureText(checked.error()),
                            "; nothing was changed"));
  }
  if (!plan.problems.empty()) {
    CommandReport result{1, "", ""};
    for (const std::string& problem : plan.problems)
      result.err += concat("palverin: cannot undo pass ", pass->number, ": ", problem, "\n");
    result.err += "palverin: nothing was changed\n";
    return result;
  }

  JournalFile journal(host);
  auto step = [&]() -> Result<void> {
    PALVERIN_TRY(journal.open(*journalName, contents->wholeLength));
    if (!pass->undoStarted) {
      PALVERIN_TRY(journal.append(markRecord("UNDO", pass->number)));
      PALVERIN_TRY(journal.sync());
    }
    PALVERIN_TRY(moveBack(host, names, plan));
    PALVERIN_TRY(restoreIndex(host, names, *pass, plan));
    PALVERIN_TRY(restoreBase(host, names, *pass, plan));
    PALVERIN_TRY(journal.append(markRecord("UNDONE", pass->number)));
    return journal.sync();
  };
  if (Result<void> done = step(); !done)
    return refused(concat("the undo of pass ", pass->number, " stopped: ", failureText(done.error()),
                          "; run palverin --undo again to finish it"));
  return {0, summaryOf(names, *pass, plan), ""};
}

}  // namespace palverin
