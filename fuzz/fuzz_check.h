#pragma once
// What a fuzz target does when its property fails: say which and why, then
// abort, so that libFuzzer keeps the input as a crash.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace palverin::fuzzing {

inline void check(bool holds, std::string_view property) {
  if (holds) return;
  std::fprintf(stderr, "property failed: %.*s\n", static_cast<int>(property.size()), property.data());
  std::abort();
}

}  // namespace palverin::fuzzing
