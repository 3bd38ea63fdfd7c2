#pragma once
// LEDGER.JNL: one record a text line, "KIND FIELD ... CHECKSUM", the checksum
// (16 hex digits) over the rest of the line. A line torn by a crash fails its
// checksum or lacks its line end, and is left out; the next writer cuts it off.
// The first line says what the file is and in which version:
// "JOURNAL palverin 3 CHECKSUM". A journal without it is of version 1, the
// version before the line was written, and reads the same. Version 3 added
// the KEEP record (a move planned ahead), and to KEEP and MOVE the data
// file's name as the host spelled it; a writer of this version says so on the
// first line of a version 2 journal before it appends.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "files/host_files.h"

namespace palverin {

struct JournalRecord {
  std::string kind;
  std::vector<std::string> fields;  // no blanks inside a field: texts go as hex
};

[[nodiscard]] std::string formatRecord(const JournalRecord& record);
// The record of one line (its line end taken off), if the line is whole.
[[nodiscard]] bool parseRecord(std::string_view line, JournalRecord& record);
// A line's words without its checksum: the kind, then the fields.
[[nodiscard]] JournalRecord splitRecord(std::string_view body);

inline constexpr std::string_view kJournalFormatKind = "JOURNAL";
inline constexpr std::string_view kJournalFormatName = "palverin";
inline constexpr std::uint32_t kJournalVersion = 3;

// Why a journal that is there is not to be acted on, and where: nothing may
// append to it, cut its tail or remove it.
struct JournalProblem {
  std::size_t line = 0;  // counted from 1
  std::string reason;    // "written by a later palverin (journal version 3)" ...
  bool later = false;    // of a later version of this program
};

struct JournalContents {
  std::uint32_t version = 1;
  std::vector<JournalRecord> records;  // the format line left out
  std::vector<std::size_t> lines;      // the line of each record, counted from 1
  std::uint64_t wholeLength = 0;  // the bytes up to the end of the last whole record
  std::uint64_t readLength = 0;   // every byte that was read: the file's length then
  // A format line not ours, or a bad line with whole records after it.
  std::optional<JournalProblem> problem;
};

// The records of the journal; none when no entry of its name is there. Any
// other failure to open or read it is a failure: a journal that cannot be read
// now is never taken for one that does not exist.
[[nodiscard]] Result<JournalContents> readJournal(HostFiles& host, const DosName& name);

// The journal opened for appending, a torn tail cut off first.
class JournalFile {
 public:
  explicit JournalFile(HostFiles& host) : host_(host) {}
  ~JournalFile();
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  // Cuts off the torn tail that `read` saw, and only that: a journal whose
  // length is no longer what was read is refused (PathFileAccessError), as
  // one with a problem is (DiskMediaError). An empty journal gets its format
  // line first.
  [[nodiscard]] Result<void> open(const DosName& name, const JournalContents& read);
  [[nodiscard]] bool isOpen() const { return handle_ >= 0; }
  [[nodiscard]] Result<void> append(const JournalRecord& record);
  // The records in order, in one write.
  [[nodiscard]] Result<void> append(std::span<const JournalRecord> records);
  // Takes the records appended since `length` off again (none of them synced
  // and acted on), so that no later reader finds them.
  [[nodiscard]] Result<void> cutBackTo(std::uint64_t length);
  // The journal's length as this writer left it, and the file it writes.
  [[nodiscard]] std::uint64_t end() const { return end_; }
  [[nodiscard]] int handle() const { return handle_; }
  // On the disk: nothing the journal says may be acted on before this.
  [[nodiscard]] Result<void> sync();
  // Starts the writing of what was appended, without waiting (see HostFiles).
  void startSync() {
    if (handle_ >= 0) host_.startSync(handle_);
  }
  void close();

 private:
  HostFiles& host_;
  int handle_ = -1;
  std::uint64_t end_ = 0;
};

}  // namespace palverin
