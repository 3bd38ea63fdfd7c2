#pragma once
// Whether a handle is still open, as the file table's own operations see it.

#include "common/failure.h"
#include "files/file_table.h"

namespace palverin::testing {

// A handle that is not open (or not of its kind) is refused as a bad file
// number; an open one is not, even when the host fails.
template <class Handle>
[[nodiscard]] bool isOpen(FileTable& files, Handle file) {
  const Result<std::uint32_t> length = files.fileLength(file);
  return length || length.error() != FailureKind::BadFileNameOrNumber;
}

}  // namespace palverin::testing
