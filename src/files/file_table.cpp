/*
 * Keeps a fixed array of slots for open files and hands out handles made of a slot number and a
 * generation. An open brings the name into canonical form, finds a closed slot, opens the file at
 * the host and fills the slot only after the host calls have succeeded. Closing writes out what is
 * still buffered, closes at the host and blanks the slot, which frees it for the next open. Slots
 * on the same file are recognised by the host's file identity, which serves both to refuse a
 * second open and to drop outdated read-ahead.
 */
#include "files/file_table.h"

#include "files/open_file.h"

namespace palverin {

FileTable::FileTable(HostFiles& host) : host_(host), slots_(std::make_unique<OpenFile[]>(kMaxOpenFiles)) {}

FileTable::~FileTable() {
  // Whatever is still open keeps the bytes that can still be written.
  for (int i = 0; i < kMaxOpenFiles; ++i) {
    // A failed close is dropped here, since a destructor has no result to return; unlike
    // closeAllFiles, this does not end the attached stream.
    if (slotAt(i).mode != OpenMode::Closed) (void)closeSlot(slotAt(i));
  }
}

Result<int> FileTable::freeSlot(FailureKind whenFull) const {
  for (int i = 0; i < kMaxOpenFiles; ++i) {
    if (slotAt(i).mode == OpenMode::Closed) return i;
  }
  return fail(whenFull);
}

Result<void> FileTable::refuseIfOpen(const DosName& name) {
  auto identity = host_.identityOf(name);  // a missing file is open under its name only
  for (int i = 0; i < kMaxOpenFiles; ++i) {
    const OpenFile& open = slotAt(i);
    if (open.mode == OpenMode::Closed) continue;
    // The name catches a file that has no identity to compare; the identity catches one file under
    // two names, such as C:LED5.DAT and C:\LEDGERS\LED5.DAT when that is the current directory.
    if (open.name == name || (identity && open.identity == *identity))
      return fail(FailureKind::FileAlreadyOpen);
  }
  return {};
}

Result<int> FileTable::openSlot(DosName name, HostOpen how, OpenMode mode, FailureKind whenFull) {
  // The slot is found before the host is called, because the open itself may create or empty the
  // file: with a full table the file must stay untouched. Nothing is reserved, so an early return
  // leaves the slot closed.
  PALVERIN_TRY_ASSIGN(const int slot, freeSlot(whenFull));
  PALVERIN_TRY_ASSIGN(const HostFile host, host_.open(name, how));
  Result<FileIdentity> identity = host.identity ? Result<FileIdentity>(*host.identity) : host_.identity(host.handle);
  Result<std::uint64_t> start = std::uint64_t{0};
  if (identity && mode == OpenMode::Appending) start = appendingStart(host_, host.handle);
  // No slot holds the handle yet, so it has to be closed here or it would leak.
  if (!identity || !start) {
    (void)host_.close(host.handle);
    return fail(!identity ? identity.error() : start.error());
  }

  OpenFile& open = slotAt(slot);
  open = OpenFile{};
  open.mode = mode;
  // Each open gets a new number, which tells a reused slot from its earlier use.
  open.generation = ++generationCounter_;
  open.name = std::move(name);
  open.identity = *identity;
  open.host = host;
  open.offset = *start;
  if (mode != OpenMode::Record)
    open.buffer.resize(mode == OpenMode::Reading ? kTextBufferSize : kWriteBlockSize);
  return slot;
}

Result<TextFile> FileTable::openText(std::string_view name, HostOpen how, OpenMode mode) {
  PALVERIN_TRY_ASSIGN(DosName canonical, canonicalName(name));
  // This must come before openSlot, as opening for writing would empty a file that another slot is
  // still using. Reading skips the check, so a file may be read while it is open elsewhere in the
  // table.
  if (mode != OpenMode::Reading) PALVERIN_TRY(refuseIfOpen(canonical));
  const FailureKind whenFull = mode == OpenMode::Writing   ? FailureKind::TooManyFiles
                               : mode == OpenMode::Reading ? FailureKind::FileNotFound
                                                           : FailureKind::PathFileAccessError;
  PALVERIN_TRY_ASSIGN(const int slot, openSlot(std::move(canonical), how, mode, whenFull));
  return TextFile{slot, slotAt(slot).generation};
}

Result<TextFile> FileTable::openForReading(std::string_view name) {
  return openText(name, HostOpen::Read, OpenMode::Reading);
}

Result<TextFile> FileTable::openForReadingShared(std::string_view name) {
  return openText(name, HostOpen::ReadShared, OpenMode::Reading);
}

Result<TextFile> FileTable::openOwnForReading(std::string_view name) {
  return openText(name, HostOpen::ReadOwn, OpenMode::Reading);
}

Result<TextFile> FileTable::openForWriting(std::string_view name) {
  // The host empties the file as it opens it: no later than the first write-out.
  return openText(name, HostOpen::WriteTruncate, OpenMode::Writing);
}

Result<TextFile> FileTable::openForAppending(std::string_view name) {
  return openText(name, HostOpen::ReadWriteCreate, OpenMode::Appending);
}

Result<RecordFile> FileTable::openRecordFile(std::string_view name, std::uint16_t length) {
  return openRecord(name, length, HostOpen::RecordAccess);
}

Result<RecordFile> FileTable::openRecordFileShared(std::string_view name, std::uint16_t length) {
  return openRecord(name, length, HostOpen::ReadSharedCreate);
}

Result<RecordFile> FileTable::openRecord(std::string_view name, std::uint16_t length, HostOpen how) {
  // Checked ahead of the open, so a bad length such as 0 neither creates a file nor takes a slot.
  if (length < 1 || length > kMaxLineLength) return fail(FailureKind::BadRecordLength);
  PALVERIN_TRY_ASSIGN(DosName canonical, canonicalName(name));
  PALVERIN_TRY_ASSIGN(const int slot, openSlot(std::move(canonical), how, OpenMode::Record,
                                               FailureKind::PathFileAccessError));
  OpenFile& open = slotAt(slot);
  open.record.assign(length, '\0');
  return RecordFile{slot, open.generation};
}

Result<void> FileTable::closeSlot(OpenFile& file) {
  Result<void> written;
  if ((file.mode == OpenMode::Writing || file.mode == OpenMode::Appending) && file.filled > 0) {
    written = writeOutBuffer(host_, file);
    // Other slots may have read ahead bytes that this write has just replaced. It is done even
    // after a failed write, which may have changed part of the file.
    dropReadAhead(file.identity);
  }
  // Closed in any case: bytes that could not be written are given up here.
  auto closed = host_.close(file.host.handle);
  file = OpenFile{};
  // The write failure goes first because it means lost bytes; a close failure is returned only
  // when the write succeeded.
  if (!written) return written;
  return closed;
}

Result<void> FileTable::closeFile(TextFile file) {
  OpenFile* open = slotOf(file.slot, file.generation);
  // A handle that slotOf no longer resolves counts as closed already and gives success.
  return open ? closeSlot(*open) : Result<void>{};
}

Result<void> FileTable::closeFile(RecordFile file) {
  OpenFile* open = slotOf(file.slot, file.generation);
  return open ? closeSlot(*open) : Result<void>{};
}

// One failure does not stop the loop: if two slots fail, both are still freed and the failure of
// the lower one is returned. The stream is ended last, even when no slot was open.
Result<void> FileTable::closeAllFiles() {
  Result<void> first;
  for (int i = 0; i < kMaxOpenFiles; ++i) {
    if (slotAt(i).mode == OpenMode::Closed) continue;
    auto closed = closeSlot(slotAt(i));
    if (!closed && first) first = closed;
  }
  if (stream_ != nullptr) {
    auto ended = stream_->end();
    if (!ended && first) first = ended;
  }
  return first;
}

void FileTable::dropReadAhead(const FileIdentity& written) {
  for (int i = 0; i < kMaxOpenFiles; ++i) {
    OpenFile& open = slotAt(i);
    if (open.mode != OpenMode::Closed && open.identity == written) open.ahead.drop();
  }
}

// Only the address is kept, so the stream must outlive every later closeAllFiles call.
void FileTable::attachStream(EndableStream& stream) { stream_ = &stream; }

Result<void> FileTable::deleteFile(std::string_view name) {
  PALVERIN_TRY_ASSIGN(auto canonical, canonicalName(name));
  // A file still open in this table is refused before the host is asked, so its user has to close
  // it first.
  PALVERIN_TRY(refuseIfOpen(canonical));
  return host_.remove(canonical);
}

Result<void> FileTable::moveFile(std::string_view name, std::string_view to, std::optional<FileIdentity> only) {
  PALVERIN_TRY_ASSIGN(auto canonical, canonicalName(name));
  PALVERIN_TRY_ASSIGN(auto target, canonicalName(to));
  PALVERIN_TRY(refuseIfOpen(canonical));
  return host_.moveFile(canonical, target, only);
}

Result<bool> FileTable::fileExists(std::string_view name) {
  PALVERIN_TRY_ASSIGN(auto canonical, canonicalName(name));
  return host_.exists(canonical);
}

Result<void> FileTable::lockDirectoryOf(std::string_view name) {
  PALVERIN_TRY_ASSIGN(const DosName canonical, canonicalName(name));
  return host_.lockDirectoryOf(canonical);
}

Result<bool> FileTable::sameFile(std::string_view a, std::string_view b) {
  PALVERIN_TRY_ASSIGN(auto first, canonicalName(a));
  PALVERIN_TRY_ASSIGN(auto second, canonicalName(b));
  // Equal canonical names settle it without the host, even for a missing file: led5.dat and
  // LED5.DAT both become C:LED5.DAT. Otherwise both identities are needed, and if either cannot be
  // had the answer is false, not a failure.
  if (first == second) return true;
  auto firstIdentity = host_.identityOf(first);
  auto secondIdentity = host_.identityOf(second);
  return firstIdentity && secondIdentity && *firstIdentity == *secondIdentity;
}

}  // namespace palverin
