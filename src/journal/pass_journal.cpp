#include "journal/pass_journal.h"

#include <algorithm>
#include <utility>

#include "journal/file_probe.h"
#include "journal/journal_names.h"
#include "ledger/index_record.h"

namespace palverin {
namespace {

// The plan's name of a data file, as the host names it.
Result<DosName> hostNameOf(const DataFile& file) {
  PALVERIN_TRY_ASSIGN(const std::string name, file.name);
  return nameOf(name);
}

}  // namespace

void AppendedBytes::restartAt(std::uint64_t offset) {
  from_ = offset;
  end_ = offset;
  inOrder_ = true;
  afterCr_ = false;
  lines_ = 0;
  sum_ = Checksum{};
}

void AppendedBytes::keepHead(std::uint64_t start, std::string tail) {
  headStart_ = start;
  head_ = std::move(tail);
  writtenTo_ = start;
  headInOrder_ = true;
}

std::optional<AppendedBytes::Head> AppendedBytes::head() const {
  if (!headInOrder_) return std::nullopt;
  return Head{.bytes = head_, .fileLength = std::max<std::uint64_t>(headStart_ + head_.size(), writtenTo_)};
}

void AppendedBytes::written(std::uint64_t offset, std::span<const char> bytes) {
  const std::uint64_t blockEnd = offset + bytes.size();
  if (offset != writtenTo_) headInOrder_ = false;
  writtenTo_ = blockEnd;
  const std::uint64_t headEnd = headStart_ + head_.size();
  if (offset < headEnd && blockEnd > headStart_) {
    const std::uint64_t from = std::max(offset, headStart_);
    const std::uint64_t to = std::min(blockEnd, headEnd);
    std::copy_n(bytes.data() + (from - offset), static_cast<std::size_t>(to - from),
                head_.begin() + static_cast<std::ptrdiff_t>(from - headStart_));
  }
  if (blockEnd <= from_) return;  // the head, which is summed apart
  const std::uint64_t skip = offset < from_ ? from_ - offset : 0;
  if (offset + skip != end_) inOrder_ = false;  // a gap or a rewrite: read back instead
  if (!inOrder_) return;
  const std::string_view added(bytes.data() + skip, bytes.size() - static_cast<std::size_t>(skip));
  sum_.add(added);
  lines_ += countLines(added, afterCr_);
  end_ = blockEnd;
}

std::optional<RangeSum> AppendedBytes::sumUpTo(std::uint64_t length) const {
  if (!inOrder_ || length != end_) return std::nullopt;
  return RangeSum{.checksum = sum_.value(), .lines = lines_, .length = end_ - from_};
}

void KeptBytes::restart(std::string_view number) {
  *this = KeptBytes{};
  number_ = number;
}

void KeptBytes::read(std::uint64_t offset, std::span<const char> bytes, bool endOfFile) {
  if (!inOrder_) return;
  if (offset > end_) {
    inOrder_ = false;  // a gap: the file is read whole instead
    return;
  }
  // A window that starts inside what was seen adds only what lies past it.
  const std::uint64_t seen = end_ - offset;
  if (seen < bytes.size()) {
    sum_.add(std::string_view(bytes.data() + seen, bytes.size() - static_cast<std::size_t>(seen)));
    end_ = offset + bytes.size();
  }
  toTheEnd_ = endOfFile && end_ == offset + bytes.size();
}

Result<RangeSum> KeptBytes::sumOf(HostFiles& host, const DosName& name) const {
  if (!inOrder_) return fileSumOf(host, name);
  if (toTheEnd_) return RangeSum{.checksum = sum_.value(), .lines = 0, .length = end_};
  // What lies past an end-of-file mark was never read by the append.
  Checksum sum = sum_;
  PALVERIN_TRY_ASSIGN(const FileRange rest, addRange(host, name, end_, std::nullopt, sum));
  if (rest.fileLength < end_) return fileSumOf(host, name);
  return RangeSum{.checksum = sum.value(), .lines = 0, .length = end_ + rest.bytes};
}

Result<void> PassJournal::openJournal() {
  PALVERIN_TRY_ASSIGN(DosName name, nameOf(journalFileName(prefix_)));
  if (file_.isOpen()) {
    // Read once a run: what this run appended is known. Read again only when
    // something else changed the journal since (another length or another file).
    Result<std::uint64_t> length = host_.length(file_.handle());
    Result<FileIdentity> held = host_.identity(file_.handle());
    Result<FileIdentity> named = host_.identityOf(name);
    if (length && held && named && *length == file_.end() && *held == *named) return {};
    file_.close();
  }
  PALVERIN_TRY_ASSIGN(JournalContents contents, readJournal(host_, name));
  // Not ours to append to (another program's, a later version's, damaged).
  const auto history = historyOf(contents);
  if (!history) return fail(FailureKind::DiskMediaError);
  lastPass_ = history->lastNumber;
  return file_.open(name, contents);
}

Result<void> PassJournal::appendAndSync(std::span<const JournalRecord> records) {
  PALVERIN_TRY(file_.append(records));
  return file_.sync();
}

Result<void> PassJournal::beginPass(std::string_view prefix, const PassPlan& plan, std::string date) {
  passOpen_ = false;
  if (prefix_ != prefix) file_.close();
  prefix_ = prefix;
  PALVERIN_TRY(openJournal());
  PALVERIN_TRY_ASSIGN(DosName baseName, hostNameOf(plan.baseDataFile));
  PALVERIN_TRY_ASSIGN(DosName indexName, nameOf(indexFileName(prefix_)));
  // The folder is the program's own: made (or found a real directory) before
  // anything changes, so that a link or file in its place refuses the pass here.
  if (!plan.duplicates.empty()) {
    PALVERIN_TRY_ASSIGN(DosName folder, nameOf(folderName(prefix_)));
    PALVERIN_TRY(host_.makeDirectory(folder));
  }

  PassEntry pass;
  pass.number = lastPass_ + 1;
  pass.date = std::move(date);
  pass.base = plan.base;
  pass.duplicates = plan.duplicateNumbers();
  PALVERIN_TRY_ASSIGN(std::optional<std::uint64_t> baseLength, lengthOf(host_, baseName));
  if (baseLength) {
    pass.baseExisted = true;
    pass.baseLength = *baseLength;
    PALVERIN_TRY_ASSIGN(HostFile file, host_.open(baseName, HostOpen::Read));
    Result<std::uint64_t> start = appendingStart(host_, file.handle);
    (void)host_.close(file.handle);
    if (!start) return fail(start.error());
    pass.start = *start;
    PALVERIN_TRY_ASSIGN(std::string tail, bytesOf(host_, baseName, pass.start, pass.baseLength));
    pass.tail = std::move(tail);
  }
  PALVERIN_TRY_ASSIGN(std::optional<std::uint64_t> indexLength, lengthOf(host_, indexName));
  pass.indexExisted = indexLength.has_value();
  pass.indexLength = indexLength.value_or(0);

  // Written and synced now only when the openings at P9 and P10 will create a
  // file; otherwise nothing changes before the plan, which writes it first, so
  // a pass refused at those openings leaves no trace.
  pending_ = pass.baseExisted && pass.indexExisted;
  if (!pending_) {
    PALVERIN_TRY(file_.append(passRecord(pass)));
    PALVERIN_TRY(file_.sync());
  }
  lastPass_ = pass.number;
  baseName_ = *plan.baseDataFile.name;
  pass_ = std::move(pass);
  passOpen_ = true;
  appendedUpTo_ = pass_.baseLength;
  baseWrites_.restartAt(appendedUpTo_);
  baseWrites_.keepHead(pass_.start, pass_.tail);
  headLines_ = 0;
  moved_.clear();
  return {};
}

Result<void> PassJournal::planPass(const PassPlan& plan) {
  if (!passOpen_) return fail(FailureKind::InternalError);
  std::vector<JournalRecord> records;
  if (pending_) records.push_back(passRecord(pass_));
  const std::size_t head = records.size();
  for (const PlannedDuplicate& duplicate : plan.duplicates) {
    if (duplicate.baseItself || duplicate.repeated) continue;  // passed over, or planned already
    if (duplicate.record) {
      const std::uint64_t offset = static_cast<std::uint64_t>(*duplicate.record - 1) * kIndexRecordLength;
      if (offset < pass_.indexLength) {
        Blanking& blanking = pass_.blankings.emplace_back(Blanking{*duplicate.record, duplicate.recordBytes});
        // The part beyond the index's end is the scan's NUL completion.
        const std::uint64_t held = std::min<std::uint64_t>(kIndexRecordLength, pass_.indexLength - offset);
        blanking.bytes.resize(static_cast<std::size_t>(held));
        records.push_back(blankRecord(pass_.number, blanking));
      }
    }
    if (!duplicate.dataFile.name) continue;  // a refused name is no file: there is nothing to move
    PALVERIN_TRY_ASSIGN(DosName name, nameOf(*duplicate.dataFile.name));
    // A plain file is planned at one look; anything else is opened to tell.
    PALVERIN_TRY_ASSIGN(const EntryKind kind, host_.kindOf(name));
    if (kind == EntryKind::Missing) continue;
    if (kind != EntryKind::File) {
      PALVERIN_TRY_ASSIGN(std::optional<std::uint64_t> length, lengthOf(host_, name));
      if (!length) continue;
    }
    // Its MOVE record, with the sum of its bytes, goes with END.
    PALVERIN_TRY_ASSIGN(std::string kept, freeFolderFile(duplicate.position));
    Move& move = pass_.kept.emplace_back(Move{
        .position = duplicate.position, .number = duplicate.number, .folderFile = std::move(kept), .writtenName = {}});
    // Given back under this name by the undo, even after a crash before END.
    PALVERIN_TRY_ASSIGN(move.writtenName, host_.spelledName(name));
    records.push_back(keepRecord(pass_.number, move));
  }
  pending_ = false;
  if (records.size() == head) {
    // Only the pass itself: nothing will change that needs it on the disk first.
    return file_.append(records);
  }
  // Before the index is written or the base appended to: the one sync the
  // changes of the pass wait for.
  return appendAndSync(records);
}

Result<std::string> PassJournal::freeFolderFile(std::size_t position) {
  // A name taken already (by a --forget cut short, or by anything else) is
  // passed over here, before any change, never found taken at the move.
  for (std::size_t attempt = 0; attempt < kFolderNameAttempts; ++attempt) {
    std::string kept = folderFileFor(pass_.number, position, attempt);
    PALVERIN_TRY_ASSIGN(DosName name, nameOf(inFolder(prefix_, kept)));
    PALVERIN_TRY_ASSIGN(const EntryKind kind, host_.kindOf(name));
    if (kind == EntryKind::Missing) return kept;
  }
  return fail(FailureKind::TooManyFiles);
}

Result<void> PassJournal::passRefused(const DosName& baseName, const DosName& indexName) {
  if (!passOpen_) return {};
  passOpen_ = false;
  if (pending_) {
    pending_ = false;  // never written: there is nothing to take back
    return {};
  }
  // Written because a file was to be created: withdrawn when none was.
  PALVERIN_TRY_ASSIGN(const bool baseThere, host_.exists(baseName));
  PALVERIN_TRY_ASSIGN(const bool indexThere, host_.exists(indexName));
  if ((!pass_.baseExisted && baseThere) || (!pass_.indexExisted && indexThere)) return {};
  const JournalRecord record = markRecord("UNDONE", pass_.number);
  return appendAndSync(std::span(&record, 1));
}

Result<void> PassJournal::passRefused() {
  Result<DosName> baseName = nameOf(baseName_);
  Result<DosName> indexName = nameOf(indexFileName(prefix_));
  if (!baseName || !indexName) return fail(FailureKind::BadFileName);
  return passRefused(*baseName, *indexName);
}

ReadWatcher* PassJournal::duplicateReads(const PlannedDuplicate& duplicate) {
  duplicateReads_.restart(duplicate.number);
  return &duplicateReads_;
}

Result<RangeSum> PassJournal::appendedSum(const DosName& baseName, std::uint64_t length) {
  // What the writes summed, when the file holds exactly those bytes past the
  // old end; anything else (a write that failed and was placed again) is read.
  if (const std::optional<RangeSum> seen = baseWrites_.sumUpTo(length)) return *seen;
  return sumOf(host_, baseName, appendedUpTo_);
}

Result<void> PassJournal::appending(const PlannedDuplicate& duplicate) {
  if (!passOpen_) return fail(FailureKind::InternalError);
  const auto planned = std::ranges::find(pass_.kept, duplicate.number, &Move::number);
  const bool read = std::ranges::find(pass_.moves, duplicate.number, &Move::number) != pass_.moves.end();
  if (planned == pass_.kept.end() || read) return {};
  // The bytes the append read, and only what it left unread read now.
  PALVERIN_TRY_ASSIGN(DosName name, hostNameOf(duplicate.dataFile));
  const bool watched = duplicateReads_.number() == duplicate.number;
  const Result<RangeSum> kept = watched ? duplicateReads_.sumOf(host_, name) : fileSumOf(host_, name);
  PALVERIN_TRY(kept);
  Move move = *planned;
  move.length = kept->length;
  move.checksum = kept->checksum;
  pass_.moves.push_back(std::move(move));
  return {};
}

Result<void> PassJournal::appended(const PlannedDuplicate& duplicate) {
  if (!passOpen_) return fail(FailureKind::InternalError);
  PALVERIN_TRY_ASSIGN(DosName baseName, nameOf(baseName_));
  Checksum headSum;
  FileRange head;
  if (const std::optional<AppendedBytes::Head> written = baseWrites_.head()) {
    // The writes laid over the old tail: the base's head without reading it.
    headSum.add(written->bytes);
    bool afterCr = false;
    head = FileRange{.fileLength = written->fileLength,
                     .bytes = written->bytes.size(),
                     .lines = countLines(written->bytes, afterCr)};
  } else {
    PALVERIN_TRY_ASSIGN(head, addRange(host_, baseName, pass_.start, pass_.baseLength, headSum, LineCount::Counted));
  }
  PALVERIN_TRY_ASSIGN(RangeSum added, appendedSum(baseName, head.fileLength));
  appendedUpTo_ += added.length;
  baseWrites_.restartAt(appendedUpTo_);
  pass_.appended.push_back(Appended{.position = duplicate.position,
                                    .length = appendedUpTo_,
                                    .headChecksum = headSum.value(),
                                    .checksum = added.checksum,
                                    .lines = added.lines + head.lines - headLines_});
  headLines_ = head.lines;
  return {};
}

Result<void> PassJournal::takeOut(FileTable& files, const PlannedDuplicate& duplicate) {
  PALVERIN_TRY_ASSIGN(const std::string name, duplicate.dataFile.name);
  if (!passOpen_) return fail(FailureKind::FileNotFound);
  const auto move = std::ranges::find(pass_.moves, duplicate.number, &Move::number);
  // Only a file the intent names and the append read whole may leave the
  // ledger set: one that was not there when the pass was planned, or was not
  // appended, or was moved already, is left alone.
  if (move == pass_.moves.end() || std::ranges::find(moved_, duplicate.number) != moved_.end())
    return fail(FailureKind::FileNotFound);
  // The file whose bytes the MOVE record sums, and no other: a file or link put
  // under its name since the append read it stays where it is.
  const std::optional<FileIdentity> read =
      duplicateReads_.number() == duplicate.number ? duplicateReads_.file() : std::nullopt;
  if (!read) return fail(FailureKind::PathFileAccessError);
  PALVERIN_TRY(files.moveFile(name, inFolder(prefix_, move->folderFile), read));
  moved_.emplace_back(duplicate.number);
  return {};
}

Result<void> PassJournal::endPass() {
  if (!passOpen_) return {};
  passOpen_ = false;
  if (!moved_.empty()) {
    Result<DosName> ledgerDirectory = nameOf(indexFileName(prefix_));
    Result<DosName> folder = nameOf(someFileInFolder(prefix_));
    if (!ledgerDirectory || !folder) return fail(FailureKind::BadFileName);
    PALVERIN_TRY(host_.syncDirectoryOf(*ledgerDirectory));
    PALVERIN_TRY(host_.syncDirectoryOf(*folder));
  }
  // The base and the index are on the disk (the pass synced them), and now
  // both directories: what these records describe can no longer be taken back
  // by a crash.
  std::vector<JournalRecord> records;
  if (std::exchange(pending_, false)) records.push_back(passRecord(pass_));  // a pass never planned
  // Every file the append read whole, moved or not: the undo looks for each
  // where the pass left it, and refuses what stands in its place.
  for (const Move& move : pass_.moves) records.push_back(moveRecord(pass_.number, move));
  for (const Appended& appended : pass_.appended) records.push_back(appendedRecord(pass_.number, appended));
  records.push_back(markRecord("END", pass_.number));
  return appendAndSync(records);
}

}  // namespace palverin
