#pragma once
// The sort filter's work on bytes: lines as the filter sees them, the stable
// collated sort and the output with CR LF after every line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace palverin::command {

struct SortOptions {
  std::size_t column = 1;  // /+n: the key starts at byte column n, counted from 1
  bool reverse = false;    // /R
};

// The input's lines: only CR LF separates them, the input ends at its first
// 0x1A, and a last line without line end is a line.
[[nodiscard]] std::vector<std::string_view> sortLines(std::string_view input);

// The lines of `input` in collated order of their keys, equal keys in input
// order, each followed by CR LF.
[[nodiscard]] std::string sortText(std::string_view input, SortOptions options);

}  // namespace palverin::command
