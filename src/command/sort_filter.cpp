#include "command/sort_filter.h"

#include <algorithm>
#include <cstdint>

#include "command/collation.h"

namespace palverin::command {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kEndOfFile = 0x1A;

// One line by its place in the input, with the first 8 bytes of its weighted
// key packed for a quick compare; the key itself is compared in the weighted copy.
struct LineRef {
  std::uint64_t head;
  std::size_t offset;
  std::size_t length;
};

std::string_view keyOf(std::string_view weighted, const LineRef& line, std::size_t column) {
  const std::size_t skip = column - 1;
  if (line.length <= skip) return {};  // a line shorter than n has the empty key
  return weighted.substr(line.offset + skip, line.length - skip);
}

// Big-endian, zero-padded: heads order as their keys do, or are equal.
std::uint64_t headOf(std::string_view key) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i)
    head = (head << 8) | (i < key.size() ? static_cast<std::uint8_t>(key[i]) : 0u);
  return head;
}

}  // namespace

std::vector<std::string_view> sortLines(std::string_view input) {
  input = input.substr(0, input.find(kEndOfFile));
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < input.size()) {
    const std::size_t end = input.find(kLineEnd, start);
    if (end == std::string_view::npos) {
      lines.push_back(input.substr(start));
      break;
    }
    lines.push_back(input.substr(start, end - start));
    start = end + kLineEnd.size();
  }
  return lines;
}

std::string sortText(std::string_view input, SortOptions options) {
  const std::vector<std::string_view> lines = sortLines(input);
  const std::size_t column = std::max<std::size_t>(options.column, 1);

  // Comparing weights with a plain byte compare keeps the sort's inner loop tight.
  const auto& table = collationTable();
  std::string weighted(input.substr(0, input.find(kEndOfFile)));
  for (char& c : weighted) c = static_cast<char>(table[static_cast<std::uint8_t>(c)]);
  const std::string_view weights = weighted;

  std::vector<LineRef> order;
  order.reserve(lines.size());
  for (std::string_view line : lines) {
    LineRef ref{0, static_cast<std::size_t>(line.data() - input.data()), line.size()};
    ref.head = headOf(keyOf(weights, ref, column));
    order.push_back(ref);
  }

  auto before = [&](const LineRef& a, const LineRef& b) {
    if (a.head != b.head) return a.head < b.head;
    return keyOf(weights, a, column) < keyOf(weights, b, column);
  };
  std::stable_sort(order.begin(), order.end(), [&](const LineRef& a, const LineRef& b) {
    return options.reverse ? before(b, a) : before(a, b);
  });

  std::size_t total = 0;
  for (LineRef line : order) total += line.length + kLineEnd.size();
  std::string output;
  output.reserve(total);
  for (LineRef line : order) {
    output.append(input.substr(line.offset, line.length));
    output.append(kLineEnd);
  }
  return output;
}

}  // namespace palverin::command
