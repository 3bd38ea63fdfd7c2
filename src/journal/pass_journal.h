#pragma once
// The write-ahead side of the journal, as a merge pass uses it: before a step
// changes a file, what it is about to change is in LEDGER.JNL on the disk. A
// pass syncs six times whatever the number of duplicates: the intent, then the
// base, the index, the ledger directory and the folder, then the END (and the
// ledger directory once more for each of the journal and the folder that the
// pass creates: the host puts every entry it creates on the disk at once).
//
//   beginPass    before the base's data file is opened for appending: its
//                length, where writing will start and the bytes from there on
//                (written and synced at once only when that opening or the
//                index's creates a file); LEDGER.UND made or found a directory
//   planPass     once the index is open, the intent in one sync: the PASS
//                record if still unwritten, every blanking of the pass with
//                the record's bytes, and a KEEP record naming the free place
//                in LEDGER.UND of every duplicate's data file the pass will
//                move
//   appending    once a duplicate's lines are written to the base: the length
//                and checksum of the file the append read, held for END
//   appended     the base's length and checksum so far, held for END
//   takeOut      in place of the deletion: the file goes into LEDGER.UND, the
//                same file the append read, unsynced
//   endPass      once the base and the index are synced: both directories
//                synced, then MOVE and APPENDED records and END in one sync
//
// The invariants the order keeps, each checked by the crash tests
// (tests/journal/journal_crash_test.cpp), which name the one a crash relies on:
//
//   1. The intent (the PASS record with the base's length, start and tail and
//      the index's length; every BLANK with the record's bytes before
//      blanking; a KEEP for every file the pass may move, naming its place in
//      the folder) is on the disk before any ledger file is created or
//      changed, and so is the journal's own entry when the journal is new.
//      The PASS record alone is synced by beginPass when an opening will
//      create the base or the index.
//   2. Between the intent and END nothing is synced on its own: the blanks,
//      the appends and the moves may reach the disk in any order, whole or in
//      part, and each is taken back from the intent alone. The base is cut to
//      its old length with its tail put back, each blanked record gets its
//      bytes, and each file found under its KEEP name in the folder (and not
//      in the ledger directory) goes back: a rename leaves the file whole in
//      one of the two directories.
//   3. The folder is a directory on the disk before a file is moved into it.
//   4. No record that lets the undo check a file more closely (MOVE with the
//      kept file's length and checksum, APPENDED with the base's) is written
//      before the base, LEDGER.NDX, the ledger directory and the folder are
//      synced: none is ever on the disk ahead of the bytes it describes.
//   5. END travels with those records in one sync: a pass with END on the
//      disk has every blank, append and move durable.
//   6. Records are appended only behind the last whole one: a torn line is cut
//      off before the first append, and a new journal starts with its format
//      line.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "files/file_table.h"
#include "journal/checksum.h"
#include "journal/file_probe.h"
#include "journal/journal_file.h"
#include "journal/merge_journal.h"
#include "journal/pass_log.h"
#include "ledger/pass_plan.h"

namespace palverin {

// Sums the bytes a merge writes to the base past a given offset, as they are
// written: the APPENDED record's checksum without reading the bytes back.
class AppendedBytes final : public WriteWatcher {
 public:
  // Sums from `offset` on; what came before is forgotten (the head is kept).
  void restartAt(std::uint64_t offset);
  void written(std::uint64_t offset, std::span<const char> bytes) override;
  // The sum, when every byte from the restart to `length` was seen, in order.
  [[nodiscard]] std::optional<RangeSum> sumUpTo(std::uint64_t length) const;

  // The head: the base's bytes from where writing starts to its old end, as
  // `tail` holds them; the writes are laid over them as they come, so that
  // each APPENDED record's head checksum needs no reading of the base.
  void keepHead(std::uint64_t start, std::string tail);
  struct Head {
    std::string_view bytes;
    std::uint64_t fileLength = 0;  // the base's length, as the writes left it
  };
  // Nothing once a write did not follow the one before it (a write placed
  // again after a failure): the base is read instead.
  [[nodiscard]] std::optional<Head> head() const;

 private:
  std::uint64_t from_ = 0;
  std::uint64_t end_ = 0;  // the written bytes reach this far
  bool inOrder_ = true;
  bool afterCr_ = false;
  std::uint64_t lines_ = 0;
  Checksum sum_;
  std::uint64_t headStart_ = 0;
  std::string head_;
  std::uint64_t writtenTo_ = 0;  // every write from headStart_ on reaches this far, in order
  bool headInOrder_ = false;
};

// Sums a duplicate's data file as the append reads it, from its first byte:
// the MOVE record's checksum without reading the file once more.
class KeptBytes final : public ReadWatcher {
 public:
  // Sums from the first byte of the data file of `number` on.
  void restart(std::string_view number);
  [[nodiscard]] const std::string& number() const { return number_; }
  // The host file the append read: the one file its move may take.
  [[nodiscard]] std::optional<FileIdentity> file() const { return file_; }
  void watching(FileIdentity file) override { file_ = file; }
  void read(std::uint64_t offset, std::span<const char> bytes, bool endOfFile) override;
  // The whole file's length and checksum: what the append read, and the rest
  // (past an end-of-file mark) read now when the reads stopped short of the
  // file's end; read whole when the reads did not run in order from the start
  // or the file is now shorter.
  [[nodiscard]] Result<RangeSum> sumOf(HostFiles& host, const DosName& name) const;

 private:
  std::string number_;
  std::optional<FileIdentity> file_;
  std::uint64_t end_ = 0;  // the bytes read in order reach this far
  bool inOrder_ = true;
  bool toTheEnd_ = false;  // and that was where the file ended
  Checksum sum_;
};

class PassJournal final : public MergeJournal {
 public:
  explicit PassJournal(HostFiles& host) : host_(host), file_(host) {}

  [[nodiscard]] Result<void> beginPass(std::string_view prefix, const PassPlan& plan,
                                       std::string date) override;
  [[nodiscard]] Result<void> planPass(const PassPlan& plan) override;
  // Sums what the merge appends, for `appended`.
  [[nodiscard]] WriteWatcher* baseWrites() override { return &baseWrites_; }
  // Sums the duplicate's data file as it is read, for its MOVE record.
  [[nodiscard]] ReadWatcher* duplicateReads(const PlannedDuplicate& duplicate) override;
  // The length and checksum of a duplicate's data file that is to be moved,
  // held for its MOVE record.
  [[nodiscard]] Result<void> appending(const PlannedDuplicate& duplicate) override;
  // The base's APPENDED record, held for END.
  [[nodiscard]] Result<void> appended(const PlannedDuplicate& duplicate) override;
  // The base is synced once, before END, not after each duplicate.
  [[nodiscard]] bool syncsBaseAtEnd() const override { return true; }
  // Moves the file into LEDGER.UND in place of deleting it; FileNotFound for a
  // file not planned, not appended, or moved already; PathFileAccessError
  // when the file under its name is not the one the append read (or that
  // cannot be told): that one stays where it is.
  [[nodiscard]] Result<void> takeOut(FileTable& files, const PlannedDuplicate& duplicate) override;
  [[nodiscard]] Result<void> endPass() override;
  [[nodiscard]] Result<void> passRefused() override;

 private:
  [[nodiscard]] Result<void> passRefused(const DosName& baseName, const DosName& indexName);
  // The pass's name in the folder for the duplicate at `position`: the first free one.
  [[nodiscard]] Result<std::string> freeFolderFile(std::size_t position);
  [[nodiscard]] Result<void> openJournal();
  [[nodiscard]] Result<void> appendAndSync(std::span<const JournalRecord> records);
  // The sum of the base's bytes from appendedUpTo_ to its end, `length`.
  [[nodiscard]] Result<RangeSum> appendedSum(const DosName& baseName, std::uint64_t length);

  HostFiles& host_;
  JournalFile file_;
  std::uint32_t lastPass_ = 0;
  bool passOpen_ = false;
  bool pending_ = false;  // the pass's own record is not written yet
  std::string prefix_;
  PassEntry pass_;
  std::string baseName_;  // the base's data file, as the plan named it
  std::uint64_t appendedUpTo_ = 0;  // summed up to here, from the base's old end on
  std::uint64_t headLines_ = 0;
  AppendedBytes baseWrites_;
  KeptBytes duplicateReads_;
  std::vector<std::string> moved_;  // the duplicates this pass has moved so far
};

}  // namespace palverin
