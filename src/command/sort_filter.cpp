#include "command/sort_filter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "common/collation.h"

namespace palverin::command {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kEndOfFile = 0x1A;

// One line by its place in the input, with one chunk of its key's weights
// (chunkOf) as the radix the lines are ordered by.
struct LineRef {
  std::uint64_t head;
  std::size_t offset;
  std::size_t length;
};

// The weights of seven key bytes from byte 7 x depth on, zero-padded, then
// how many key bytes remain from there (8 standing for "more than seven").
// Chunks order as their keys do over those bytes, a key that ends sorting
// before one that goes on; equal chunks ending in 8 say: look further.
constexpr std::size_t kChunkBytes = 7;
constexpr std::uint64_t kGoesOn = 8;

using Weights = std::array<std::uint8_t, 256>;

std::uint64_t chunkOf(std::string_view input, const Weights& weights, const LineRef& line,
                      std::size_t skip, std::size_t depth) {
  const std::size_t keyLength = line.length > skip ? line.length - skip : 0;
  const std::size_t from = depth * kChunkBytes;
  const std::size_t rest = keyLength > from ? keyLength - from : 0;
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < kChunkBytes; ++i)
    head = (head << 8) |
           (i < rest ? weights[static_cast<std::uint8_t>(input[line.offset + skip + from + i])] : 0u);
  return (head << 8) | std::min<std::uint64_t>(rest, kGoesOn);
}

// Stable in every case below: lines with equal chunks keep their order.
void insertionSort(std::span<LineRef> lines, bool descending) {
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const LineRef line = lines[i];
    std::size_t j = i;
    while (j > 0 && (descending ? lines[j - 1].head < line.head : lines[j - 1].head > line.head)) {
      lines[j] = lines[j - 1];
      --j;
    }
    lines[j] = line;
  }
}

// Least significant byte first; a pass whose byte is the same in every line is skipped.
void radixSort(std::span<LineRef> lines, std::span<LineRef> scratch, bool descending) {
  std::span<LineRef> from = lines;
  std::span<LineRef> to = scratch;
  for (unsigned shift = 0; shift < 64; shift += 8) {
    std::array<std::size_t, 256> counts{};
    for (const LineRef& line : from) ++counts[(line.head >> shift) & 0xFF];
    if (counts[(from.front().head >> shift) & 0xFF] == from.size()) continue;
    std::size_t position = 0;
    for (std::size_t k = 0; k < 256; ++k) {
      const std::size_t bucket = descending ? 255 - k : k;
      const std::size_t count = counts[bucket];
      counts[bucket] = position;
      position += count;
    }
    for (const LineRef& line : from) to[counts[(line.head >> shift) & 0xFF]++] = line;
    std::swap(from, to);
  }
  if (from.data() != lines.data()) std::copy(from.begin(), from.end(), lines.begin());
}

// Orders the lines by their keys chunk by chunk: each group of lines whose
// keys agree so far and go on is ordered by the next chunk, until the keys
// differ or end. Worked off a list, so that long equal keys need no deep calls.
void sortByKeys(std::vector<LineRef>& lines, std::string_view input, std::size_t skip,
                bool descending) {
  const Weights& weights = collationTable();
  constexpr std::size_t kSmall = 32;
  std::vector<LineRef> scratch(lines.size());
  struct Group {
    std::size_t begin;
    std::size_t end;
    std::size_t depth;
  };
  std::vector<Group> groups{{0, lines.size(), 0}};
  while (!groups.empty()) {
    const Group group = groups.back();
    groups.pop_back();
    const std::span<LineRef> part(lines.data() + group.begin, group.end - group.begin);
    for (LineRef& line : part) line.head = chunkOf(input, weights, line, skip, group.depth);
    if (part.size() <= kSmall)
      insertionSort(part, descending);
    else
      radixSort(part, std::span(scratch.data() + group.begin, part.size()), descending);
    for (std::size_t i = 0; i < part.size();) {
      std::size_t j = i + 1;
      while (j < part.size() && part[j].head == part[i].head) ++j;
      if (j - i > 1 && (part[i].head & 0xFF) == kGoesOn)
        groups.push_back({group.begin + i, group.begin + j, group.depth + 1});
      i = j;
    }
  }
}

}  // namespace

std::vector<std::string_view> sortLines(std::string_view input) {
  input = input.substr(0, input.find(kEndOfFile));
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t search = 0;
  while (start < input.size()) {
    const void* cr = std::memchr(input.data() + search, '\r', input.size() - search);
    if (cr == nullptr) {
      lines.push_back(input.substr(start));
      break;
    }
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(cr) - input.data());
    if (end + 1 == input.size() || input[end + 1] != '\n') {
      search = end + 1;  // a lone CR stays inside its line
      continue;
    }
    lines.push_back(input.substr(start, end - start));
    start = search = end + kLineEnd.size();
  }
  return lines;
}

std::string sortText(std::string_view input, SortOptions options) {
  const std::vector<std::string_view> lines = sortLines(input);
  const std::size_t skip = std::max<std::size_t>(options.column, 1) - 1;

  std::vector<LineRef> order;
  order.reserve(lines.size());
  for (std::string_view line : lines)
    order.push_back({0, static_cast<std::size_t>(line.data() - input.data()), line.size()});
  sortByKeys(order, input, skip, options.reverse);

  std::size_t total = 0;
  for (const LineRef& line : order) total += line.length + kLineEnd.size();
  std::string output;
  output.reserve(total);
  for (const LineRef& line : order) {
    output.append(input.substr(line.offset, line.length));
    output.append(kLineEnd);
  }
  return output;
}

}  // namespace palverin::command
