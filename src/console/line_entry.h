#pragma once
// The entry buffer of a line entry and what each key does to it.

#include <cstddef>
#include <string>

#include "console/key.h"

namespace palverin {

inline constexpr std::size_t kMaxEntryLength = 255;

struct LineEntry {
  std::string text;
  std::size_t position = 0;  // 0 (before the first character) to text.size()
  bool insert = false;       // overwrite mode when false
};

enum class EntryOutcome {
  Continue,  // the key was applied (or ignored)
  Refused,   // the key changed nothing and earns a beep
  Enter,     // the entry is complete
  Abandon,   // Ctrl+C: the entry is given up as a break request
};

[[nodiscard]] EntryOutcome applyKey(LineEntry& entry, Key key);

}  // namespace palverin
