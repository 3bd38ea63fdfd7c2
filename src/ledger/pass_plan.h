#pragma once
// The facts of one merge pass, each worked out once: the numbers as the pass
// uses them and their data files (when the base is normalised), then each
// duplicate's index record (in the one scan of the index when it is opened)
// and whether it names the base's own file. The merge, the index blanking and
// the journal all read them from here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/ledger_files.h"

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
  // Its name in the undo folder once the journal has planned its move; empty
  // when it will not be kept.
  std::string keptFile;
};

struct PassPlan {
  std::string base;  // normalised
  DataFile baseDataFile;
  std::vector<PlannedDuplicate> duplicates;

  // The numbers as typed, normalised and named under `prefix`.
  [[nodiscard]] static PassPlan of(std::string_view prefix, std::string_view typedBase,
                                   std::span<const std::string> typedDuplicates);
  // The duplicates' numbers in the order typed.
  [[nodiscard]] std::vector<std::string> duplicateNumbers() const;
};

}  // namespace palverin
