/*
 * Turns journal records into checksummed text lines and back, and keeps the journal file open for
 * appending. readJournal takes records up to the first bad line and notes two lengths: all that
 * was read, and the end of the last whole record. JournalFile::open needs both, to see that the
 * file has not changed length and to cut off what follows the whole records. Appends then go to
 * `end_`, and reach the disk for certain only with a sync.
 */
#include "journal/journal_file.h"

#include <charconv>

#include "journal/checksum.h"

namespace palverin {
namespace {

constexpr std::size_t kChecksumDigits = 16;
constexpr std::size_t kReadPiece = 64 * 1024;

JournalRecord formatLine() {
  return {std::string(kJournalFormatKind),
          {std::string(kJournalFormatName), std::to_string(kJournalVersion)}};
}

// Takes the format line off the front of `contents`. A journal of another
// program, or of a later version than this one reads, is not to be acted on.
void readFormatLine(JournalContents& contents) {
  if (contents.records.empty() || contents.records.front().kind != kJournalFormatKind) return;
  const std::vector<std::string>& fields = contents.records.front().fields;
  // Stays 0 when the line is not ours or its number does not parse, since from_chars leaves the
  // value alone on failure.
  std::uint32_t version = 0;
  bool ours = fields.size() == 2 && fields[0] == kJournalFormatName;
  if (ours) {
    const std::string& digits = fields[1];
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), version);
    // The whole field has to be digits: "2x" stops before its end and is refused, as are 0 and 3.
    ours = error == std::errc{} && end == digits.data() + digits.size() && version >= 1 &&
           version <= kJournalVersion;
  }
  if (!ours) contents.damaged = true;
  contents.version = version;
  contents.records.erase(contents.records.begin());
}

}  // namespace

std::string formatRecord(const JournalRecord& record) {
  std::string line = record.kind;
  for (const std::string& field : record.fields) {
    line += ' ';
    line += field;
  }
  // Summed before the separating blank is added; parseRecord leaves that blank out too, and the
  // two have to agree.
  const std::uint64_t sum = checksumOf(line);
  line += ' ';
  line += hexOf64(sum);
  line += '\n';
  return line;
}

bool parseRecord(std::string_view line, JournalRecord& record) {
  // The shortest line is 18 characters: a kind of one, a blank and 16 digits. Its body is then 18
  // - 16 - 1 = 1 character long, with the blank at index 1.
  if (line.size() < kChecksumDigits + 2) return false;
  const std::string_view body = line.substr(0, line.size() - kChecksumDigits - 1);
  if (line[body.size()] != ' ' || hexOf64(checksumOf(body)) != line.substr(body.size() + 1)) return false;
  record = splitRecord(body);
  return !record.kind.empty();
}

JournalRecord splitRecord(std::string_view body) {
  JournalRecord record;
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = body.find(' ', start);
    // At the last word `blank` is npos, and substr stops at the end of the body. Two blanks in a
    // row give an empty field, so an empty field survives writing and reading.
    const std::string_view word = body.substr(start, blank - start);
    if (start == 0)
      record.kind = word;
    else
      record.fields.emplace_back(word);
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  return record;
}

Result<JournalContents> readJournal(HostFiles& host, const DosName& name) {
  JournalContents contents;
  Result<HostFile> file = host.open(name, HostOpen::ReadOwn);
  if (!file)
    return file.error() == FailureKind::FileNotFound ? Result<JournalContents>(contents) : fail(file.error());
  std::string bytes;
  Result<void> read;
  for (std::string piece(kReadPiece, '\0');;) {
    Result<std::size_t> count = host.readAt(file->handle, bytes.size(), piece);
    if (!count) read = fail(count.error());
    if (!count || *count == 0) break;
    bytes.append(piece, 0, *count);
  }
  (void)host.close(file->handle);
  PALVERIN_TRY(read);
  contents.readLength = bytes.size();

  bool broken = false;
  // Text after the last line end is never parsed; it shows only as `readLength` being greater than
  // `wholeLength`.
  for (std::size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
    JournalRecord record;
    const bool whole = parseRecord(std::string_view(bytes).substr(start, end - start), record);
    // Bad lines at the end alone are a torn tail. A whole record after one means harm in the
    // middle; it is not kept, and `wholeLength` stays before the first bad line.
    if (whole && broken) contents.damaged = true;
    if (!whole || broken) {
      broken = true;
      continue;
    }
    contents.records.push_back(std::move(record));
    contents.wholeLength = end + 1;
  }
  readFormatLine(contents);
  return contents;
}

JournalFile::~JournalFile() { close(); }

void JournalFile::close() {
  if (handle_ >= 0) (void)host_.close(handle_);
  handle_ = -1;
}

Result<void> JournalFile::open(const DosName& name, const JournalContents& read) {
  close();
  PALVERIN_TRY_ASSIGN(const HostFile file, host_.open(name, HostOpen::ReadWriteCreate));
  handle_ = file.handle;
  end_ = read.wholeLength;
  Result<std::uint64_t> length = host_.length(handle_);
  if (length && *length != read.readLength) length = fail(FailureKind::PathFileAccessError);
  if (!length) {
    close();
    return fail(length.error());
  }
  // With 130 bytes read and 100 whole, the file is cut to 100, and synced before new records go
  // there.
  if (*length > end_) {
    PALVERIN_TRY(host_.truncate(handle_, end_));
    PALVERIN_TRY(host_.sync(handle_));
  }
  // Synced with the first record that has to be on the disk.
  if (end_ == 0) PALVERIN_TRY(append(formatLine()));
  return {};
}

Result<void> JournalFile::append(const JournalRecord& record) {
  if (handle_ < 0) return fail(FailureKind::BadFileNameOrNumber);
  const std::string line = formatRecord(record);
  PALVERIN_TRY(host_.writeAt(handle_, end_, line));
  // Moves only after the write succeeded, so the next append after a failure starts at the same
  // place.
  end_ += line.size();
  return {};
}

Result<void> JournalFile::cutBackTo(std::uint64_t length) {
  if (handle_ < 0) return fail(FailureKind::BadFileNameOrNumber);
  // Can only shorten: a length at or past the end changes nothing and does not sync.
  if (length >= end_) return {};
  PALVERIN_TRY(host_.truncate(handle_, length));
  end_ = length;
  return host_.sync(handle_);
}

Result<void> JournalFile::sync() {
  if (handle_ < 0) return fail(FailureKind::BadFileNameOrNumber);
  return host_.sync(handle_);
}

}  // namespace palverin
