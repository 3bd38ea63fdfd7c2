#pragma once
// The journal's files in the ledger directory, beside LEDGER.NDX: LEDGER.JNL,
// and the folder LEDGER.UND that keeps the duplicates' data files a pass took
// out of the ledger set. DOS names, as other programs may share the directory.

#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_names.h"

namespace palverin {

inline std::string journalFileName(std::string_view prefix) { return fileNameFor(prefix, "LEDGER.JNL"); }
inline std::string folderName(std::string_view prefix) { return fileNameFor(prefix, "LEDGER.UND"); }
inline std::string inFolder(std::string_view prefix, std::string_view file) {
  return fileNameFor(prefix, "LEDGER.UND\\" + std::string(file));
}
inline std::string indexFileName(std::string_view prefix) { return fileNameFor(prefix, "LEDGER.NDX"); }

// A name inside the folder, which names the folder as the directory to sync.
inline std::string someFileInFolder(std::string_view prefix) { return inFolder(prefix, "X.DAT"); }

// A moved duplicate's name in the folder: the pass and the duplicate's place in
// it, "00003-07.DAT" for the seventh duplicate of pass 3. When that name is
// taken already (a file left by something else), the next free one of
// "00003-07.001" to "00003-07.999" (`attempt` 1 to 999).
inline constexpr std::size_t kFolderNameAttempts = 1000;
[[nodiscard]] std::string folderFileFor(std::uint32_t pass, std::size_t position, std::size_t attempt = 0);
// Whether `name` is one of those names for that pass and position.
[[nodiscard]] bool isFolderFileFor(std::string_view name, std::uint32_t pass, std::size_t position);

}  // namespace palverin
