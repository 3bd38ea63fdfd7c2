#pragma once
// The program's open files: text files with their buffers, record
// files with their record buffers, and the one place that knows what is open,
// closes everything, and refuses a second write opening of a file.
//
// A TextFile or RecordFile is a handle into the table; a handle whose file has
// been closed (by closeFile or closeAllFiles) is simply no longer open.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "console/key_source.h"
#include "files/host_files.h"
#include "files/read_watcher.h"

namespace palverin {

struct TextFile {
  int slot = -1;
  std::uint32_t generation = 0;
};

struct RecordFile {
  int slot = -1;
  std::uint32_t generation = 0;
};

// Something closeAllFiles ends after the files: the printer stream, once it exists.
class EndableStream {
 public:
  virtual ~EndableStream() = default;
  [[nodiscard]] virtual Result<void> end() = 0;
};

enum class OpenMode : std::uint8_t;
struct OpenFile;

// Sees the bytes of a file open for writing or appending as they reach the
// host, each block once its write has succeeded: lets the journal sum what a
// merge appends without reading it back.
class WriteWatcher {
 public:
  virtual ~WriteWatcher() = default;
  virtual void written(std::uint64_t offset, std::span<const char> bytes) = 0;
};

// A file open for reading takes its bytes from the read-ahead window in
// pieces this large: few enough refills, and few enough lines that straddle
// two of them, to leave the per-line work to the lines themselves; and long
// runs of whole lines, of which the screen draws only what stays in view.
// Less than the longest line, which the line reading relies on.
inline constexpr std::size_t kTextBufferSize = 16 * 1024;
// A file open for writing or appending writes out in blocks this large: the
// base's data file takes whole duplicates, the padded index copy a whole
// index, and each write-out is one host write.
inline constexpr std::size_t kWriteBlockSize = 64 * 1024;
inline constexpr std::size_t kMaxLineLength = 32767;  // what the text type holds

class FileTable {
 public:
  explicit FileTable(HostFiles& host);
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Text files.
  [[nodiscard]] Result<TextFile> openForReading(std::string_view name);
  [[nodiscard]] Result<TextFile> openForReadingShared(std::string_view name);  // configuration file
  // The program's own reading outside a run (HostOpen::ReadOwn): only a name
  // that is not there is "File not found"; any other failure is told as it is.
  [[nodiscard]] Result<TextFile> openOwnForReading(std::string_view name);
  [[nodiscard]] Result<TextFile> openForWriting(std::string_view name);
  [[nodiscard]] Result<TextFile> openForAppending(std::string_view name);
  [[nodiscard]] Result<std::string> readLine(TextFile file);
  // The same into `line`, whose room is kept from line to line.
  [[nodiscard]] Result<void> readLine(TextFile file, std::string& line);
  // The next line, as readLine reads it, or nothing at the end: atEnd and
  // readLine in one. The text lies in the read buffer when the line lies whole
  // in it, else in `room`; either way it holds until the file is read again.
  [[nodiscard]] Result<std::optional<std::string_view>> nextLine(TextFile file, std::string& room);
  // Offers the lines waiting whole in the read buffer, each ending in CR LF
  // and no more bytes in all than `limit`, one after another to `take` (what
  // nextLine would give, without a read between them), until it refuses one.
  // `take` also hears whether the line is plain: no control code in it. The
  // lines it took are taken: given as they lie in the buffer, with their CR
  // LFs, until the file is read again. Nothing when the next line is not such
  // a line (nextLine reads that one).
  [[nodiscard]] Result<std::string_view> takeWholeLines(
      TextFile file, std::size_t limit, const std::function<bool(std::string_view line, bool plain)>& take);
  [[nodiscard]] Result<char> readChar(TextFile file);
  [[nodiscard]] Result<bool> atEnd(TextFile file);
  [[nodiscard]] Result<void> writeLine(TextFile file, std::string_view text);
  // Lines that carry their CR LF already (takeWholeLines' bytes): written as
  // writeLine writes each of them.
  [[nodiscard]] Result<void> writeLines(TextFile file, std::string_view lines);
  // How many bytes the file's block still takes before one more writes it
  // out: lines written within that room cannot fail.
  [[nodiscard]] Result<std::size_t> blockRoom(TextFile file);
  [[nodiscard]] Result<void> flushFile(TextFile file);
  // flushFile, then the host's sync: the bytes are on the disk.
  [[nodiscard]] Result<void> syncFile(TextFile file);
  [[nodiscard]] Result<std::uint32_t> fileLength(TextFile file);
  // From now until the file is closed, `watcher` sees its writes (nullptr: none).
  void watchWrites(TextFile file, WriteWatcher* watcher);
  // From now until the file is closed, `watcher` sees its reads (nullptr: none).
  void watchReads(TextFile file, ReadWatcher* watcher);

  // Record files.
  [[nodiscard]] Result<RecordFile> openRecordFile(std::string_view name, std::uint16_t length);
  [[nodiscard]] Result<RecordFile> openRecordFileShared(std::string_view name,
                                                        std::uint16_t length);  // configuration file
  [[nodiscard]] Result<void> readRecord(RecordFile file, std::int32_t record);
  [[nodiscard]] Result<void> writeRecord(RecordFile file, std::int32_t record);
  // Writes `bytes` (the record's length) in place of the record, past the buffer.
  [[nodiscard]] Result<void> writeRecord(RecordFile file, std::int32_t record,
                                         std::span<const char> bytes);
  // The records written so far are on the disk (each write goes straight to the host).
  [[nodiscard]] Result<void> syncFile(RecordFile file);
  [[nodiscard]] std::span<char> recordBuffer(RecordFile file);
  // The bytes of the records from `first` on, as many as `bytes` holds, in
  // one host read (fewer at the end): for a pass over many records at once.
  [[nodiscard]] Result<std::size_t> readRecordBlock(RecordFile file, std::int32_t first,
                                                    std::span<char> bytes);
  [[nodiscard]] Result<std::uint32_t> fileLength(RecordFile file);
  // The host's stamp of the open file (none when the host cannot give one).
  [[nodiscard]] Result<std::optional<FileStamp>> fileStamp(RecordFile file);

  // Closing. Nothing happens for a file that is not open.
  [[nodiscard]] Result<void> closeFile(TextFile file);
  [[nodiscard]] Result<void> closeFile(RecordFile file);
  // Every open file, then the attached stream. A file whose bytes could not be
  // written is closed without them; the first failure is reported.
  [[nodiscard]] Result<void> closeAllFiles();
  void attachStream(EndableStream& stream);
  // Where a pending break request is seen while one line is read: a line that
  // never ends (a file of NUL bytes) gives up with BreakRequested.
  void noticeBreaksFrom(const KeySource& keys) { keys_ = &keys; }

  // Deletion of exactly one file by name: BadFileName, FileNotFound,
  // FileAlreadyOpen, PathFileAccessError.
  [[nodiscard]] Result<void> deleteFile(std::string_view name);
  // Moves exactly one file by name to `to` (a name that must be free), with the
  // deletion's refusals: the duplicates' files are kept aside, not unlinked.
  // With `only`, the host file of that identity alone (see HostFiles::moveFile).
  [[nodiscard]] Result<void> moveFile(std::string_view name, std::string_view to,
                                      std::optional<FileIdentity> only = std::nullopt);
  // Whether the named file exists; BadFileName for a refused name.
  [[nodiscard]] Result<bool> fileExists(std::string_view name);
  // Whether two names denote the same file (same canonical name, or same host file).
  [[nodiscard]] Result<bool> sameFile(std::string_view a, std::string_view b);

  // The exclusive lock on the directory of the named file, for the rest of the
  // process: BadFileName, PathNotFound, PermissionDenied (held by another process).
  [[nodiscard]] Result<void> lockDirectoryOf(std::string_view name);

 private:
  // The entry of a slot number known to lie in the table.
  [[nodiscard]] OpenFile& slotAt(int slot) const;
  [[nodiscard]] OpenFile* slotOf(int slot, std::uint32_t generation) const;
  // A line's bytes past what the fast path took, up to its line end.
  [[nodiscard]] Result<void> readRestOfLine(OpenFile& open, std::string& line);
  [[nodiscard]] Result<int> freeSlot(FailureKind whenFull) const;
  // FileAlreadyOpen when the file (same canonical name or same host file) is open.
  [[nodiscard]] Result<void> refuseIfOpen(const DosName& name);
  // Opens `name` on the host into a free slot (whenFull when there is none):
  // the one routine behind every opening, text or record.
  [[nodiscard]] Result<int> openSlot(DosName name, HostOpen how, OpenMode mode,
                                     FailureKind whenFull);
  [[nodiscard]] Result<TextFile> openText(std::string_view name, HostOpen how, OpenMode mode);
  [[nodiscard]] Result<RecordFile> openRecord(std::string_view name, std::uint16_t length,
                                              HostOpen how);
  [[nodiscard]] Result<void> closeSlot(OpenFile& file);
  // Bytes have been written (or tried) to that host file: no read-ahead
  // window may serve what it held before.
  void dropReadAhead(const FileIdentity& written);

  HostFiles& host_;
  std::unique_ptr<OpenFile[]> slots_;
  EndableStream* stream_ = nullptr;
  const KeySource* keys_ = nullptr;
  std::uint32_t generationCounter_ = 0;  // a closed handle never matches a later opening
};

// Where appending to the open host file starts: at the first end-of-file mark
// among its last 128 bytes, else at its physical end.
[[nodiscard]] Result<std::uint64_t> appendingStart(HostFiles& host, int handle);

}  // namespace palverin
