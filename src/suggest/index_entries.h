#pragma once
// The ledger index read for suggestions and plan checks: read only, line by
// line, each line cut into columns as index preparation pads it.

#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "files/file_table.h"

namespace palverin::suggest {

struct IndexEntry {
  std::string number;  // columns 1 to 5
  std::string text;    // columns 6 to 45
};

inline constexpr std::size_t kNumberColumns = 5;
inline constexpr std::size_t kTextColumns = 40;

// Every line of prefix + LEDGER.NDX, in file order, blanked ones included.
[[nodiscard]] Result<std::vector<IndexEntry>> readIndexEntries(FileTable& files,
                                                               std::string_view prefix);

// A blanked entry: its number followed by blanks only.
[[nodiscard]] bool isBlanked(const IndexEntry& entry);

// The directory prefix as a run reads it, except that a missing LEDGER.DAT is
// the current directory and is not created.
[[nodiscard]] Result<std::string> readPrefixLeavingFiles(FileTable& files);

}  // namespace palverin::suggest
