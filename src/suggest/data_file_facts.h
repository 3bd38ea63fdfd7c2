#pragma once
// What a ledger data file holds, read as the merge reads it and changing
// nothing: for a preview of a plan and for the review of the suggestions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "files/file_table.h"

namespace palverin::suggest {

struct DataFileFacts {
  std::uint64_t length = 0;    // the file's bytes
  std::uint64_t lines = 0;     // the lines the merge reads (up to an end-of-file mark)
  std::uint64_t appended = 0;  // the bytes they make once written with CR LF
  std::vector<std::string> firstLines;
};

// Nothing when the file is not there; `firstLines` keeps the first
// `keepLines` lines as read.
[[nodiscard]] Result<std::optional<DataFileFacts>> readDataFileFacts(FileTable& files, std::string_view name,
                                                                     std::size_t keepLines = 0);

}  // namespace palverin::suggest
