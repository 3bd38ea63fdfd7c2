#pragma once
// The ledger index read for suggestions and plan checks: read only, line by
// line, each line cut into columns as index preparation pads it.

#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "files/file_table.h"
#include "ledger/index_record.h"

namespace palverin {

struct IndexEntry {
  std::string number;  // columns 1 to 5
  std::string text;    // columns 6 to 45
};

// Every line of prefix + LEDGER.NDX, in file order, blanked ones included.
[[nodiscard]] Result<std::vector<IndexEntry>> readIndexEntries(FileTable& files,
                                                               std::string_view prefix);

// A blanked entry: its number followed by blanks only.
[[nodiscard]] bool isBlanked(const IndexEntry& entry);

}  // namespace palverin
