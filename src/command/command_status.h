#pragma once
// What a command hands back to the interpreter: its exit status, 0 or the
// number of the failure kind that says what went wrong.

#include <string>
#include <string_view>
#include <utility>

#include "command/byte_stream.h"
#include "common/failure.h"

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

// Upper-case letters a-z for comparing switches and command words.
[[nodiscard]] inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

}  // namespace palverin::command
