// The sort filter against a plain stable sort of the same lines by the
// collation weights of their keys.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "common/collation.h"
#include "command/sort_filter.h"
#include "fuzz_check.h"

namespace palverin::fuzzing {
namespace {

// Lines end at CR LF only; the input ends at its first 0x1A.
std::vector<std::string_view> plainLines(std::string_view input) {
  input = input.substr(0, input.find('\x1A'));
  std::vector<std::string_view> lines;
  while (!input.empty()) {
    const std::size_t end = input.find("\r\n");
    lines.push_back(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 2);
  }
  return lines;
}

std::vector<std::uint8_t> weightsOfKey(std::string_view line, std::size_t column) {
  std::vector<std::uint8_t> weights;
  for (std::size_t i = column - 1; i < line.size(); ++i)
    weights.push_back(collationTable()[static_cast<std::uint8_t>(line[i])]);
  return weights;
}

std::string plainSort(std::string_view input, command::SortOptions options) {
  const std::vector<std::string_view> lines = plainLines(input);
  std::vector<std::vector<std::uint8_t>> keys;
  for (std::string_view line : lines) keys.push_back(weightsOfKey(line, options.column));
  std::vector<std::size_t> order(lines.size());
  std::iota(order.begin(), order.end(), 0);
  // Stable by construction: equal keys fall back on their place in the input.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (keys[a] != keys[b]) return options.reverse ? keys[a] > keys[b] : keys[a] < keys[b];
    return a < b;
  });
  std::string output;
  for (std::size_t i : order) output.append(lines[i]).append("\r\n");
  return output;
}

}  // namespace
}  // namespace palverin::fuzzing

// The first byte gives the switches: bit 0 /R, the rest the /+n column.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace palverin;
  if (size == 0) return 0;
  const command::SortOptions options{static_cast<std::size_t>(data[0] >> 1) % 12 + 1, (data[0] & 1) != 0};
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzzing::check(command::sortText(input, options) == fuzzing::plainSort(input, options),
                 "agrees with a plain stable sort by collation weight");
  return 0;
}
