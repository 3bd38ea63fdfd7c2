#include "journal/journal_file.h"

#include <algorithm>
#include <charconv>
#include <expected>
#include <string>

#include "common/escaped_text.h"
#include "common/text.h"
#include "journal/checksum.h"

namespace palverin {
namespace {

constexpr std::size_t kChecksumDigits = 16;
constexpr std::size_t kReadPiece = 64 * 1024;

JournalRecord formatLine() {
  return {std::string(kJournalFormatKind),
          {std::string(kJournalFormatName), std::to_string(kJournalVersion)}};
}

// The version a format line gives, or why the journal is not one this
// program may act on: another program's, a later version's, or unreadable.
std::expected<std::uint32_t, JournalProblem> formatVersion(const JournalRecord& line) {
  const std::vector<std::string>& fields = line.fields;
  if (!fields.empty() && fields[0] != kJournalFormatName)
    return std::unexpected(
        JournalProblem{1, concat("written by ", escapedBytes(fields[0]), ", not by palverin"), false});
  std::uint32_t version = 0;
  const std::string_view digits = fields.size() == 2 ? std::string_view(fields[1]) : std::string_view();
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), version);
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() || version < 1)
    return std::unexpected(JournalProblem{1, "its format line cannot be read", false});
  if (version > kJournalVersion)
    return std::unexpected(JournalProblem{
        1, concat("written by a later palverin (journal version ", version, "; this one reads up to ", kJournalVersion, ")"),
        true});
  return version;
}

// Takes the format line off the front of `contents` (it can only be line 1:
// a bad first line leaves no whole record after it).
void readFormatLine(JournalContents& contents) {
  if (contents.records.empty() || contents.records.front().kind != kJournalFormatKind) return;
  const auto version = formatVersion(contents.records.front());
  if (version)
    contents.version = *version;
  else
    contents.problem = version.error();
  contents.records.erase(contents.records.begin());
  contents.lines.erase(contents.lines.begin());
}

// Another program's journal need not carry this one's checksums: a whole first
// line that names a format is read for what it says, checksum or not. One
// holding NUL bytes is a line torn by a crash, never a header.
std::optional<JournalProblem> foreignHeader(std::string_view firstLine) {
  JournalRecord line = splitRecord(firstLine);
  if (line.kind != kJournalFormatKind || line.fields.empty() || firstLine.find('\0') != std::string_view::npos)
    return std::nullopt;
  if (line.fields.size() > 2) line.fields.resize(2);  // what follows stands where the checksum would
  const auto version = formatVersion(line);
  if (version) return std::nullopt;
  return version.error();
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
  record.fields.reserve(static_cast<std::size_t>(std::count(body.begin(), body.end(), ' ')));
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = body.find(' ', start);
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
  // A record a line: room for all at once, not moved again as they come.
  const auto lineCount = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  contents.records.reserve(lineCount);
  contents.lines.reserve(lineCount);

  std::optional<std::size_t> brokenAt;  // the first line that is no whole record
  std::size_t line = 0;
  for (std::size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
    ++line;
    const std::string_view text = std::string_view(bytes).substr(start, end - start);
    JournalRecord record;
    const bool whole = parseRecord(text, record);
    if (!whole && line == 1) contents.problem = foreignHeader(text);
    // Whole records after a bad line: a crash tears only the end.
    if (whole && brokenAt)
      contents.problem =
          JournalProblem{*brokenAt, "damaged: the line fails its checksum, and whole records follow it", false};
    if (contents.problem) return contents;
    if (!whole || brokenAt) {
      brokenAt = brokenAt.value_or(line);
      continue;
    }
    contents.records.push_back(std::move(record));
    contents.lines.push_back(line);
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
  // Another program's journal, a later version's or a damaged one: cutting its
  // "tail" or appending would destroy what it holds.
  if (read.problem) return fail(FailureKind::DiskMediaError);
  PALVERIN_TRY_ASSIGN(const HostFile file, host_.open(name, HostOpen::ReadWriteCreate));
  handle_ = file.handle;
  end_ = read.wholeLength;
  Result<std::uint64_t> length = host_.length(handle_);
  if (length && *length != read.readLength) length = fail(FailureKind::PathFileAccessError);
  if (!length) {
    close();
    return fail(length.error());
  }
  if (*length > end_) {
    PALVERIN_TRY(host_.truncate(handle_, end_));
    PALVERIN_TRY(host_.sync(handle_));
  }
  // Synced with the first record that has to be on the disk.
  if (end_ == 0) return append(formatLine());
  // The same length in the new version: a reader of version 2 then refuses
  // the records it does not know as of a later version, not as damage.
  if (read.version == 2) {
    const std::string line = formatRecord(formatLine());
    PALVERIN_TRY(host_.writeAt(handle_, 0, line));
  }
  return {};
}

Result<void> JournalFile::append(const JournalRecord& record) { return append(std::span(&record, 1)); }

Result<void> JournalFile::append(std::span<const JournalRecord> records) {
  if (handle_ < 0) return fail(FailureKind::BadFileNameOrNumber);
  std::string lines;
  for (const JournalRecord& record : records) lines += formatRecord(record);
  PALVERIN_TRY(host_.writeAt(handle_, end_, lines));
  end_ += lines.size();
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
