// FileTable, text files: reading lines and bytes through the read buffer, writing
// lines, appending at the end-of-file mark.

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "files/file_table.h"
#include "files/open_file.h"

namespace palverin {
namespace {

constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;
constexpr std::size_t kAppendScanLength = 128;
// Room for a usual line and its padding to an index record, so that neither
// reading it nor padding it grows the text more than once.
constexpr std::size_t kLineRoom = 64;
// How many bytes one line read takes between two looks at the break request.
constexpr std::size_t kBreakCheckBytes = 64 * 1024;

// The next byte to be read, or nothing at the end (the physical end or the
// end-of-file mark; once met, the file stays at its end).
Result<std::optional<char>> peekByte(HostFiles& host, OpenFile& file) {
  if (file.ended) return std::nullopt;
  if (file.next == file.filled) {
    PALVERIN_TRY_ASSIGN(auto count, file.ahead.read(host, file.host.handle, file.offset, file.buffer));
    file.offset += count;
    file.filled = count;
    file.next = 0;
    file.stops.find(std::span(file.buffer.data(), count));
    if (count == 0) {
      file.ended = true;
      return std::nullopt;
    }
  }
  const char byte = file.buffer[file.next];
  if (byte == kEndOfFileMark) {
    file.ended = true;
    return std::nullopt;
  }
  return byte;
}

Result<OpenFile*> reading(OpenFile* file) {
  if (file == nullptr) return fail(FailureKind::BadFileNameOrNumber);
  if (file->mode != OpenMode::Reading) return fail(FailureKind::BadFileMode);
  return file;
}

Result<OpenFile*> writing(OpenFile* file) {
  if (file == nullptr) return fail(FailureKind::BadFileNameOrNumber);
  if (file->mode != OpenMode::Writing && file->mode != OpenMode::Appending)
    return fail(FailureKind::BadFileMode);
  return file;
}

// Bytes reach the file only when one more is written to a full buffer.
Result<void> putBytes(HostFiles& host, OpenFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    if (file.filled == file.buffer.size()) PALVERIN_TRY(writeOutBuffer(host, file));
    const std::size_t count = std::min(bytes.size(), file.buffer.size() - file.filled);
    std::memcpy(file.buffer.data() + file.filled, bytes.data(), count);
    file.filled += count;
    bytes.remove_prefix(count);
  }
  return {};
}

// How many of the buffered bytes from the next one on go into a line as they
// are: none of them is a CR, a LF, a NUL or the end-of-file mark.
std::size_t ordinaryRun(const OpenFile& file) {
  return file.stops.nextStop(file.buffer.data(), file.next, file.filled) - file.next;
}

// What the text type cannot hold: fail before memory grows any further.
Result<void> appendToLine(std::string& line, std::string_view bytes) {
  if (bytes.size() > kMaxLineLength - line.size()) return fail(FailureKind::OutOfStringSpace);
  line += bytes;
  return {};
}

// Whether a CR LF, both of it in the buffer, stands at `at`.
bool crLfAt(const OpenFile& file, std::size_t at) {
  return at + 1 < file.filled && file.buffer[at] == kCr && file.buffer[at + 1] == kLf;
}

// Where the whole line that starts at `from` in the buffer ends, past its CR
// LF: a line of ordinary bytes whose CR LF is in the buffer already. Nothing
// when the line is not that (another byte stops it, or it goes on past the
// buffer). (A buffer is shorter than the longest line.)
std::optional<std::size_t> wholeLineEnd(const OpenFile& file, std::size_t from) {
  static_assert(kTextBufferSize < kMaxLineLength);
  const std::size_t end = file.stops.nextStop(file.buffer.data(), from, file.filled);
  if (!crLfAt(file, end)) return std::nullopt;
  return end + 2;
}

// The usual line, taken at once as the byte-by-byte path below would take
// it, and given where it lies in the buffer; nothing leaves `file` as it was.
std::optional<std::string_view> takeWholeLine(OpenFile& file) {
  const std::optional<std::size_t> end = wholeLineEnd(file, file.next);
  if (!end) return std::nullopt;
  const std::string_view line(file.buffer.data() + file.next, *end - 2 - file.next);
  file.next = *end;
  return line;
}

}  // namespace

Result<void> writeOutBuffer(HostFiles& host, OpenFile& file) {
  if (file.filled == 0) return {};
  // On failure the bytes stay buffered: a later write-out may still place them.
  const std::span<const char> block(file.buffer.data(), file.filled);
  PALVERIN_TRY(host.writeAt(file.host.handle, file.offset, block));
  if (file.watcher != nullptr) file.watcher->written(file.offset, block);
  file.offset += file.filled;
  file.filled = 0;
  return {};
}

Result<std::uint64_t> appendingStart(HostFiles& host, int handle) {
  PALVERIN_TRY_ASSIGN(auto length, host.length(handle));
  const std::uint64_t scanned = std::min<std::uint64_t>(length, kAppendScanLength);
  std::array<char, kAppendScanLength> tail{};
  PALVERIN_TRY_ASSIGN(const std::size_t count,
                      host.readAt(handle, length - scanned, std::span(tail.data(), scanned)));
  const auto read = tail.begin() + static_cast<std::ptrdiff_t>(count);
  const auto mark = std::find(tail.begin(), read, kEndOfFileMark);
  if (mark == read) return length;
  return length - scanned + static_cast<std::uint64_t>(mark - tail.begin());
}

Result<std::string> FileTable::readLine(TextFile handle) {
  std::string line;
  line.reserve(kLineRoom);
  PALVERIN_TRY(readLine(handle, line));
  return line;
}

Result<void> FileTable::readLine(TextFile handle, std::string& line) {
  PALVERIN_TRY_ASSIGN(const std::optional<std::string_view> read, nextLine(handle, line));
  if (!read) return fail(FailureKind::InputPastEndOfFile);
  if (read->data() != line.data()) line.assign(*read);
  return {};
}

Result<std::optional<std::string_view>> FileTable::nextLine(TextFile handle, std::string& room) {
  room.clear();
  PALVERIN_TRY_ASSIGN(OpenFile* file, reading(slotOf(handle.slot, handle.generation)));
  OpenFile& open = *file;
  PALVERIN_TRY_ASSIGN(const std::optional<char> first, peekByte(host_, open));
  if (!first) return std::optional<std::string_view>{};
  if (const std::optional<std::string_view> whole = takeWholeLine(open)) return whole;
  PALVERIN_TRY(readRestOfLine(open, room));
  return std::optional<std::string_view>{room};
}

Result<std::string_view> FileTable::takeWholeLines(TextFile handle, std::size_t limit,
                                                   const std::function<bool(std::string_view, bool)>& take) {
  PALVERIN_TRY_ASSIGN(OpenFile* file, reading(slotOf(handle.slot, handle.generation)));
  OpenFile& open = *file;
  PALVERIN_TRY_ASSIGN(const std::optional<char> first, peekByte(host_, open));
  const std::size_t start = open.next;
  if (!first) return std::string_view{};
  // One pass over the buffer's control codes for all the lines. A line ends
  // at its CR LF; any other byte that stops a run (a lone CR or LF, a NUL, an
  // end-of-file mark) ends the lines taken here, and nextLine reads on.
  const char* const bytes = open.buffer.data();
  LineEnds<kTextBufferSize>::Scan controls(open.stops, open.next, open.filled);
  bool plain = true;
  while (const std::optional<std::size_t> at = controls.next()) {
    if (!stopsARun(bytes[*at])) {
      plain = false;
      continue;
    }
    if (!crLfAt(open, *at)) break;
    if (*at + 2 - start > limit || !take(std::string_view(bytes + open.next, *at - open.next), plain)) break;
    (void)controls.next();  // its LF
    open.next = *at + 2;
    plain = true;
  }
  return std::string_view(bytes + start, open.next - start);
}

Result<void> FileTable::readRestOfLine(OpenFile& open, std::string& line) {
  bool afterLf = false;  // the byte read just before, in this line, was a LF
  std::uint64_t lookAgainAt = open.offset + kBreakCheckBytes;
  for (;;) {
    if (keys_ != nullptr && open.offset >= lookAgainAt) {
      if (keys_->breakPending()) return fail(FailureKind::BreakRequested);
      lookAgainAt = open.offset + kBreakCheckBytes;
    }
    // Refills the buffer when it is used up.
    PALVERIN_TRY_ASSIGN(const std::optional<char> next, peekByte(host_, open));
    if (!next) return {};  // a last line without line end
    // The bytes up to the next one that needs a decision join the line at once.
    const char* run = open.buffer.data() + open.next;
    const std::size_t length = ordinaryRun(open);
    if (length > 0) {
      PALVERIN_TRY(appendToLine(line, std::string_view(run, length)));
      open.next += length;
      afterLf = false;
      continue;
    }
    const char byte = *next;
    ++open.next;
    if (byte == kCr && !afterLf) {
      PALVERIN_TRY_ASSIGN(const std::optional<char> after, peekByte(host_, open));
      if (after == kLf) ++open.next;
      return {};
    }
    afterLf = byte == kLf;
    if (byte != '\0') PALVERIN_TRY(appendToLine(line, std::string_view(&byte, 1)));
  }
}

Result<char> FileTable::readChar(TextFile handle) {
  PALVERIN_TRY_ASSIGN(OpenFile* file, reading(slotOf(handle.slot, handle.generation)));
  PALVERIN_TRY_ASSIGN(const std::optional<char> next, peekByte(host_, *file));
  if (!next) return fail(FailureKind::InputPastEndOfFile);
  ++file->next;
  return *next;
}

Result<bool> FileTable::atEnd(TextFile handle) {
  PALVERIN_TRY_ASSIGN(OpenFile* file, reading(slotOf(handle.slot, handle.generation)));
  PALVERIN_TRY_ASSIGN(const std::optional<char> next, peekByte(host_, *file));
  return !next.has_value();
}

Result<void> FileTable::writeLine(TextFile handle, std::string_view text) {
  PALVERIN_TRY_ASSIGN(OpenFile* file, writing(slotOf(handle.slot, handle.generation)));
  OpenFile& open = *file;
  // Most lines fit in what is left of the block: nothing is written out then.
  if (text.size() + 2 <= open.buffer.size() - open.filled) {
    char* const at = open.buffer.data() + open.filled;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at[text.size()] = kCr;
    at[text.size() + 1] = kLf;
    open.filled += text.size() + 2;
    return {};
  }
  const std::uint64_t before = open.offset;
  Result<void> put = putBytes(host_, open, text);
  if (put) put = putBytes(host_, open, "\r\n");
  if (!put || open.offset != before) dropReadAhead(open.identity);
  return put;
}

Result<void> FileTable::writeLines(TextFile handle, std::string_view lines) {
  PALVERIN_TRY_ASSIGN(OpenFile* file, writing(slotOf(handle.slot, handle.generation)));
  const std::uint64_t before = file->offset;
  const Result<void> put = putBytes(host_, *file, lines);
  if (!put || file->offset != before) dropReadAhead(file->identity);
  return put;
}

Result<std::size_t> FileTable::blockRoom(TextFile handle) {
  PALVERIN_TRY_ASSIGN(OpenFile* file, writing(slotOf(handle.slot, handle.generation)));
  return file->buffer.size() - file->filled;
}

Result<void> FileTable::flushFile(TextFile handle) {
  OpenFile* open = slotOf(handle.slot, handle.generation);
  if (open == nullptr) return fail(FailureKind::BadFileNameOrNumber);
  if (open->mode == OpenMode::Reading || open->filled == 0) return {};
  const Result<void> written = writeOutBuffer(host_, *open);
  dropReadAhead(open->identity);
  return written;
}

void FileTable::watchWrites(TextFile handle, WriteWatcher* watcher) {
  OpenFile* open = slotOf(handle.slot, handle.generation);
  if (open != nullptr && open->mode != OpenMode::Reading) open->watcher = watcher;
}

void FileTable::watchReads(TextFile handle, ReadWatcher* watcher) {
  OpenFile* open = slotOf(handle.slot, handle.generation);
  if (open == nullptr || open->mode != OpenMode::Reading) return;
  open->ahead.watch(watcher);
  if (watcher != nullptr) watcher->watching(open->identity);
}

Result<void> FileTable::syncFile(TextFile handle) {
  PALVERIN_TRY(flushFile(handle));
  return host_.sync(slotOf(handle.slot, handle.generation)->host.handle);
}

Result<std::uint32_t> FileTable::fileLength(TextFile handle) {
  OpenFile* open = slotOf(handle.slot, handle.generation);
  if (open == nullptr || open->mode == OpenMode::Record) return fail(FailureKind::BadFileNameOrNumber);
  if (open->mode != OpenMode::Reading) PALVERIN_TRY(flushFile(handle));
  PALVERIN_TRY_ASSIGN(auto length, host_.length(open->host.handle));
  if (length > std::numeric_limits<std::uint32_t>::max()) return fail(FailureKind::Overflow);
  return static_cast<std::uint32_t>(length);
}

}  // namespace palverin
