// FileTable, record files: one record at a time, at the record's offset;
// reads through the file's read-ahead window, each write straight to the file.

#include <algorithm>
#include <limits>

#include "files/file_table.h"
#include "files/open_file.h"

namespace palverin {
namespace {

// Record numbers start at 1, so with 128-byte records record 1 lies at offset 0 and record 3 at
// 256. Zero and negatives are refused before the cast, which would turn them into huge offsets;
// widening to 64 bits comes before the multiplication, so the product is not cut to 32 bits.
Result<std::uint64_t> recordOffset(const OpenFile& file, std::int32_t record) {
  if (record < 1) return fail(FailureKind::BadRecordNumber);
  return static_cast<std::uint64_t>(record - 1) * file.record.size();
}

}  // namespace

Result<void> FileTable::readRecord(RecordFile handle, std::int32_t record) {
  OpenFile* open = slotOf(handle.slot, handle.generation);
  if (open == nullptr || open->mode != OpenMode::Record) return fail(FailureKind::BadFileNameOrNumber);
  PALVERIN_TRY_ASSIGN(auto offset, recordOffset(*open, record));
  // Overwrites the file's one record buffer: spans taken earlier from recordBuffer now show this
  // record, and edits not yet written are lost.
  PALVERIN_TRY_ASSIGN(auto count, open->ahead.read(host_, open->host.handle, offset, open->record));
  // A record held in part, or beyond the end: the missing bytes are NUL.
  if (count < open->record.size())
    std::fill(open->record.begin() + static_cast<std::ptrdiff_t>(count), open->record.end(), '\0');
  return {};
}

Result<void> FileTable::writeRecord(RecordFile handle, std::int32_t record) {
  OpenFile* open = slotOf(handle.slot, handle.generation);
  // Checked here although the overload checks again, because open->record is dereferenced to make
  // the call.
  if (open == nullptr || open->mode != OpenMode::Record) return fail(FailureKind::BadFileNameOrNumber);
  return writeRecord(handle, record, open->record);
}

Result<void> FileTable::writeRecord(RecordFile handle, std::int32_t record, std::span<const char> bytes) {
  OpenFile* open = slotOf(handle.slot, handle.generation);
  if (open == nullptr || open->mode != OpenMode::Record) return fail(FailureKind::BadFileNameOrNumber);
  // A longer span would run into the following record, a shorter one would leave the old record's
  // tail behind.
  if (bytes.size() != open->record.size()) return fail(FailureKind::BadRecordLength);
  PALVERIN_TRY_ASSIGN(auto offset, recordOffset(*open, record));
  if (!open->host.writable) return fail(FailureKind::PathFileAccessError);
  const Result<void> written = host_.writeAt(open->host.handle, offset, bytes);
  // Done before the result is looked at, since a failed write may still have changed some bytes.
  dropReadAhead(open->identity);
  return written;
}

Result<void> FileTable::syncFile(RecordFile handle) {
  OpenFile* open = slotOf(handle.slot, handle.generation);
  if (open == nullptr || open->mode != OpenMode::Record) return fail(FailureKind::BadFileNameOrNumber);
  return host_.sync(open->host.handle);
}

// Goes past both the read-ahead window and the record buffer, and pads nothing: only the returned
// count of bytes is valid. With 128-byte records, first = 3 and room for 1024 bytes, it reads
// records 3 to 10 from offset 256.
Result<std::size_t> FileTable::readRecordBlock(RecordFile handle, std::int32_t first,
                                               std::span<char> bytes) {
  OpenFile* open = slotOf(handle.slot, handle.generation);
  if (open == nullptr || open->mode != OpenMode::Record) return fail(FailureKind::BadFileNameOrNumber);
  PALVERIN_TRY_ASSIGN(auto offset, recordOffset(*open, first));
  return host_.readAt(open->host.handle, offset, bytes);
}

// The span is the buffer itself, so what a caller changes in it is what writeRecord without bytes
// puts in the file.
std::span<char> FileTable::recordBuffer(RecordFile handle) {
  OpenFile* open = slotOf(handle.slot, handle.generation);
  if (open == nullptr || open->mode != OpenMode::Record) return {};
  return open->record;
}

Result<std::uint32_t> FileTable::fileLength(RecordFile handle) {
  OpenFile* open = slotOf(handle.slot, handle.generation);
  if (open == nullptr || open->mode != OpenMode::Record) return fail(FailureKind::BadFileNameOrNumber);
  PALVERIN_TRY_ASSIGN(auto length, host_.length(open->host.handle));
  // Without this the cast would silently drop the high bits: 4294967296 would come back as 0.
  if (length > std::numeric_limits<std::uint32_t>::max()) return fail(FailureKind::Overflow);
  return static_cast<std::uint32_t>(length);
}

Result<std::optional<FileStamp>> FileTable::fileStamp(RecordFile handle) {
  OpenFile* open = slotOf(handle.slot, handle.generation);
  if (open == nullptr || open->mode != OpenMode::Record) return fail(FailureKind::BadFileNameOrNumber);
  return host_.stamp(open->host.handle);
}

}  // namespace palverin
