#pragma once
// The names the journal gives inside the undo folder; the directory's own
// file names are in ledger/ledger_files.h.

#include <cstdint>
#include <string>
#include <string_view>

#include "ledger/ledger_files.h"

namespace palverin {

// A moved duplicate's name in the folder: the pass and the duplicate's place in
// it, "00003-07.DAT" for the seventh duplicate of pass 3. When that name is
// taken already (a file left by something else), the next free one of
// "00003-07.001" to "00003-07.999" (`attempt` 1 to 999).
inline constexpr std::size_t kFolderNameAttempts = 1000;
[[nodiscard]] std::string folderFileFor(std::uint32_t pass, std::size_t position, std::size_t attempt = 0);
// Whether `name` is one of those names for that pass and position.
[[nodiscard]] bool isFolderFileFor(std::string_view name, std::uint32_t pass, std::size_t position);

}  // namespace palverin
