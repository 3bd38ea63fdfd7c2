#pragma once
// What a merge pass tells the undo journal, step by step: the real journal
// (pass_journal.h) writes each step ahead to LEDGER.JNL; NoJournal records
// nothing and deletes the duplicates' data files, the yardstick the journal's
// benchmark runs against.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "files/file_table.h"
#include "journal/pass_log.h"

namespace palverin {

struct PlannedMove {
  std::size_t position = 0;  // from 1
  std::string number;
};

class MergeJournal {
 public:
  virtual ~MergeJournal() = default;

  // P9, before the base's data file is opened for appending.
  [[nodiscard]] virtual Result<void> beginPass(std::string_view prefix, std::string_view base,
                                               std::span<const std::string> duplicates,
                                               std::string date) = 0;
  // Where the base's writes are to be reported, once it is open; none: nowhere.
  [[nodiscard]] virtual WriteWatcher* baseWrites() = 0;
  // P10, once the index is open. `blankings` carry the record as read (47
  // bytes, NUL-completed); the part beyond the index's end is left out.
  [[nodiscard]] virtual Result<void> planPass(std::span<const Blanking> blankings,
                                              std::span<const PlannedMove> moves) = 0;
  // P11d, once a duplicate's lines are in the base and synced.
  [[nodiscard]] virtual Result<void> appended(std::size_t position) = 0;
  // P11g: the duplicate's data file leaves the ledger set. The deletion's
  // failure kinds: BadFileName, FileNotFound, FileAlreadyOpen, PathFileAccessError.
  [[nodiscard]] virtual Result<void> takeOut(FileTable& files, std::string_view number) = 0;
  // P12: the pass is complete.
  [[nodiscard]] virtual Result<void> endPass() = 0;
  // P9 or P10: the opening of the base or the index was refused.
  [[nodiscard]] virtual Result<void> passRefused() { return {}; }
};

// Records nothing: a pass deletes its duplicates' data files and cannot be undone.
class NoJournal final : public MergeJournal {
 public:
  [[nodiscard]] Result<void> beginPass(std::string_view prefix, std::string_view base,
                                       std::span<const std::string> duplicates,
                                       std::string date) override;
  [[nodiscard]] WriteWatcher* baseWrites() override { return nullptr; }
  [[nodiscard]] Result<void> planPass(std::span<const Blanking> blankings,
                                      std::span<const PlannedMove> moves) override;
  [[nodiscard]] Result<void> appended(std::size_t position) override;
  [[nodiscard]] Result<void> takeOut(FileTable& files, std::string_view number) override;
  [[nodiscard]] Result<void> endPass() override;

 private:
  std::string prefix_;
};

}  // namespace palverin
