#pragma once
// What a merge pass tells the undo journal, step by step: the real journal
// (pass_journal.h) writes each step ahead to LEDGER.JNL; NoJournal records
// nothing and deletes the duplicates' data files, the yardstick the journal's
// benchmark runs against.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "files/file_table.h"
#include "ledger/pass_plan.h"

namespace palverin {

class MergeJournal {
 public:
  virtual ~MergeJournal() = default;

  // P9, before the base's data file is opened for appending.
  [[nodiscard]] virtual Result<void> beginPass(std::string_view prefix, const PassPlan& plan,
                                               std::string date) = 0;
  // Where the base's writes are to be reported, once it is open; none: nowhere.
  [[nodiscard]] virtual WriteWatcher* baseWrites() = 0;
  // P10, once the index is open and the plan holds each duplicate's record:
  // names the kept file of each duplicate whose data file will be moved.
  [[nodiscard]] virtual Result<void> planPass(const PassPlan& plan) = 0;
  // P11d, before the duplicate's data file is opened: where its reads are to
  // be reported; none: nowhere.
  [[nodiscard]] virtual ReadWatcher* duplicateReads(const PlannedDuplicate& duplicate) = 0;
  // P11d, once the duplicate's lines are written to the base, before the
  // base is synced.
  [[nodiscard]] virtual Result<void> appending(const PlannedDuplicate& duplicate) = 0;
  // P11d, once the base is synced (or, when it is synced at the pass's end,
  // once the duplicate's lines are written out).
  [[nodiscard]] virtual Result<void> appended(const PlannedDuplicate& duplicate) = 0;
  // Whether the base is synced once at P12, before endPass, in place of after
  // each duplicate: a journal that can take back what no sync has made durable.
  [[nodiscard]] virtual bool syncsBaseAtEnd() const { return false; }
  // P11g: the duplicate's data file leaves the ledger set. The deletion's
  // failure kinds: BadFileName, FileNotFound, FileAlreadyOpen, PathFileAccessError.
  [[nodiscard]] virtual Result<void> takeOut(FileTable& files, const PlannedDuplicate& duplicate) = 0;
  // P12: the pass is complete.
  [[nodiscard]] virtual Result<void> endPass() = 0;
  // P9 or P10: the opening of the base or the index was refused.
  [[nodiscard]] virtual Result<void> passRefused() { return {}; }
};

// Records nothing: a pass deletes its duplicates' data files and cannot be undone.
class NoJournal final : public MergeJournal {
 public:
  [[nodiscard]] Result<void> beginPass(std::string_view /*prefix*/, const PassPlan& /*plan*/,
                                       std::string /*date*/) override {
    return {};
  }
  [[nodiscard]] WriteWatcher* baseWrites() override { return nullptr; }
  [[nodiscard]] Result<void> planPass(const PassPlan& /*plan*/) override { return {}; }
  [[nodiscard]] ReadWatcher* duplicateReads(const PlannedDuplicate& /*duplicate*/) override {
    return nullptr;
  }
  [[nodiscard]] Result<void> appending(const PlannedDuplicate& /*duplicate*/) override { return {}; }
  [[nodiscard]] Result<void> appended(const PlannedDuplicate& /*duplicate*/) override { return {}; }
  [[nodiscard]] Result<void> takeOut(FileTable& files, const PlannedDuplicate& duplicate) override;
  [[nodiscard]] Result<void> endPass() override { return {}; }
};

}  // namespace palverin
