#pragma once
// What a command hands back to the interpreter: its exit status, 0 or the
// number of the failure kind that says what went wrong.

#include <string>
#include <string_view>
#include <utility>

#include "command/byte_stream.h"
#include "common/failure.h"
#include "files/dos_name.h"

namespace palverin::command {

inline constexpr int kSuccess = 0;

[[nodiscard]] inline int statusOf(FailureKind kind) { return std::to_underlying(kind); }

// One message line, ended CR LF as the screen expects. A message that cannot be
// written changes nothing: the exit status already says what happened.
inline void tell(ByteOutput& stream, std::string_view line) {
  std::string text(line);
  text += "\r\n";
  (void)stream.write(text);
}

// Switches and command words compare under the names' case rule (a-z only).
[[nodiscard]] inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperCaseLetter(a[i]) != upperCaseLetter(b[i])) return false;
  }
  return true;
}

}  // namespace palverin::command
