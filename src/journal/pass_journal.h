#pragma once
// The write-ahead side of the journal, as a merge pass uses it: before a step
// changes a file, what it is about to change is in LEDGER.JNL on the disk.
//
//   beginPass    before the base's data file is opened for appending: its
//                length, where writing will start and the bytes from there on
//                (written and synced at once only when that opening or the
//                index's creates a file); LEDGER.UND made or found a directory
//   planPass     once the index is open: the PASS record if still unwritten,
//                every blanking of the pass with the record's bytes (one sync
//                for all), and a free name in LEDGER.UND for every duplicate's
//                data file that the pass will move
//   appending    once a duplicate's lines are written to the base, before the
//                base is synced: the duplicate's MOVE record (its length and
//                the checksum of the bytes the append read), its writing
//                started so that the base's sync carries it
//   appended     after the base is synced: the MOVE record synced, then the
//                APPENDED record (how far the base reaches), unsynced
//   takeOut      in place of the deletion: the file goes into LEDGER.UND
//   endPass      the pass is complete; the moves are made durable
//
// The invariants the order keeps, each checked by the crash tests
// (tests/journal/journal_crash_test.cpp), which name the one a crash relies on:
//
//   1. The PASS record (the base's length, start and tail, the index's length)
//      is on the disk before any ledger file is created or changed: synced by
//      beginPass when an opening will create the base or the index, else
//      written by planPass and synced there whenever the pass will blank an
//      entry or append a duplicate.
//   2. Every BLANK record, with the record's bytes before blanking, is on the
//      disk before the index is written.
//   3. A MOVE record, with the file's length and checksum and its name in the
//      folder, is on the disk before the file is moved into LEDGER.UND. It is
//      written after the append: until then the file is where it was, and an
//      undo that finds no MOVE leaves it there. It may reach the disk before
//      the base's new bytes do; the undo then finds the file in place.
//   4. A duplicate's lines are in the base and the base is synced before its
//      APPENDED record is written, and before the file leaves the ledger
//      directory: no APPENDED record is ever on the disk ahead of the bytes
//      it describes.
//   5. END is written and synced only after LEDGER.NDX (by the pass), the
//      ledger directory and the folder are synced: a pass with END on the disk
//      has every blank and every move durable.
//   6. Records are appended only behind the last whole one: a torn line is cut
//      off before the first append, and a new journal starts with its format
//      line. An APPENDED record needs no sync of its own: it only lets the undo
//      check the base more closely, and travels with the next sync (the next
//      duplicate's MOVE, or END).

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
  // Sums from `offset` on; what came before is forgotten.
  void restartAt(std::uint64_t offset);
  void written(std::uint64_t offset, std::span<const char> bytes) override;
  // The sum, when every byte from the restart to `length` was seen, in order.
  [[nodiscard]] std::optional<RangeSum> sumUpTo(std::uint64_t length) const;

 private:
  std::uint64_t from_ = 0;
  std::uint64_t end_ = 0;  // the written bytes reach this far
  bool inOrder_ = true;
  bool afterCr_ = false;
  std::uint64_t lines_ = 0;
  Checksum sum_;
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
  // The MOVE record of a duplicate whose data file is to be moved, written
  // and its writing begun, before the base is synced.
  [[nodiscard]] Result<void> appending(const PlannedDuplicate& duplicate) override;
  // Once the base is synced: the MOVE record synced, then the APPENDED record
  // written.
  [[nodiscard]] Result<void> appended(const PlannedDuplicate& duplicate) override;
  // Moves the file into LEDGER.UND in place of deleting it; FileNotFound for a
  // file without its MOVE record (not planned, not appended, or moved already),
  // PathFileAccessError when the file under its name is not the one the
  // append read (or that cannot be told): that one stays where it is.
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
  std::vector<Move> planned_;       // the moves planned, length and checksum still to come
  std::vector<std::string> moved_;  // the duplicates this pass has moved so far
  std::optional<std::string> unsyncedMove_;  // a duplicate whose MOVE record is not synced yet
};

}  // namespace palverin
