#pragma once
// Finding a DOS name's component among the entries of a case-sensitive host
// directory.

#include <optional>
#include <string>
#include <string_view>

namespace palverin {

// The entry of `directory` that a name component denotes: the component as it
// was written, else its upper-case form, else the one entry that equals it
// when letters a to z are compared without case. When several entries match
// that way (ledger.ndx and Ledger.ndx, neither written so), the lowest in byte
// order is taken, so the same file is chosen every time. Nothing when no entry
// matches.
[[nodiscard]] std::optional<std::string> findEntry(const std::string& directory,
                                                   std::string_view written,
                                                   std::string_view upperCase);

// `directory` + "/" + `entry`, without doubling a separator.
[[nodiscard]] std::string joinPath(std::string_view directory, std::string_view entry);

}  // namespace palverin
