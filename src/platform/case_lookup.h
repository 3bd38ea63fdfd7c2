#pragma once
// Finding a DOS name's component among the entries of a case-sensitive host
// directory.

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace palverin {

class DirectoryTables;

// The entry of `directory` that a name component denotes: the component as it
// was written, else its upper-case form, else the one entry that equals it
// when letters a to z are compared without case. When several entries match
// that way (ledger.ndx and Ledger.ndx, neither written so), the lowest in byte
// order is taken, so the same file is chosen every time. Nothing when no entry
// matches. The last step asks the directory's table, not the directory.
// `status`, when given, receives the entry's own status (lstat) when the
// lookup took it, so that the caller need not ask the host again;
// `directoryThere`, when given, whether the directory's table answered.
[[nodiscard]] std::optional<std::string> findEntry(DirectoryTables& tables, const std::string& directory,
                                                   std::string_view written, std::string_view upperCase,
                                                   std::optional<struct stat>* status = nullptr,
                                                   bool* directoryThere = nullptr);

// Present unless the host says plainly that it is not there; any other answer
// (no search permission, say) is left to the operation that follows to report.
// The entry itself counts: a symlink is present whether its target is or not.
[[nodiscard]] bool entryPresent(const std::string& path);

// `directory` + "/" + `entry`, without doubling a separator.
[[nodiscard]] std::string joinPath(std::string_view directory, std::string_view entry);

}  // namespace palverin
