#pragma once
// The facts of one merge pass, each worked out once and only here: the
// numbers as the pass uses them, their data files and which came earlier in
// the pass (when the base is normalised), then each duplicate's index record
// (from the one scan of the index when it is opened) and whether it names the
// base's own file. The merge, the index blanking and the journal all read
// them, as const, from here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "files/file_table.h"
#include "ledger/ledger_files.h"
#include "ledger/ledger_index.h"

namespace palverin {

// A merge pass takes at most this many duplicates.
inline constexpr std::size_t kMaxDuplicates = 19;

struct PlannedDuplicate {
  std::size_t position = 0;  // in the pass, from 1
  std::string number;        // normalised
  DataFile dataFile;
  // Names the base's own data file: passed over whole, or its file would be
  // read while it is appended to.
  bool baseItself = false;
  bool repeated = false;  // the same number came earlier in the pass
  // The first index record whose columns 1 to 5 are the number, and its bytes
  // as read (kIndexRecordLength, a partial last record completed with NUL).
  std::optional<std::int32_t> record;
  std::string recordBytes;
};

struct PassPlan {
  std::string base;  // normalised
  DataFile baseDataFile;
  std::vector<PlannedDuplicate> duplicates;

  // The numbers as typed, normalised and named under `prefix`.
  [[nodiscard]] static PassPlan of(std::string_view prefix, std::string_view typedBase,
                                   std::span<const std::string> typedDuplicates);
  // The rest, once the index is open (opened for duplicateNumbers()): each
  // duplicate's first record, and whether its data file is the base's own.
  [[nodiscard]] Result<void> settle(FileTable& files, const LedgerIndex& index);
  void takeRecords(const LedgerIndex& index);
  // The duplicates' numbers in the order typed.
  [[nodiscard]] std::vector<std::string> duplicateNumbers() const;
};

// Whether the duplicate's data file is the base's own under another name (a
// number that normalises differently but names the same file).
[[nodiscard]] Result<bool> isBaseDataFile(FileTable& files, const DataFile& base, const DataFile& duplicate);

}  // namespace palverin
