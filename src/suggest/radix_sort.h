#pragma once
// Keyed items sorted by their 64-bit key in linear time: the key indexes of
// suggestions sort one item per index entry, several times a run.

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace palverin::suggest {

// Sorted by key, equal keys kept in the order given: a counting sort a byte
// at a time, from the lowest byte up; a byte the same in every key is skipped.
template <class T>
void sortByKey(std::vector<std::pair<std::uint64_t, T>>& items) {
  constexpr int kBits = 8;
  constexpr std::size_t kBuckets = std::size_t{1} << kBits;
  std::vector<std::pair<std::uint64_t, T>> spare(items.size());
  for (int shift = 0; shift < 64; shift += kBits) {
    auto bucketOf = [shift](std::uint64_t key) { return static_cast<std::size_t>(key >> shift) & (kBuckets - 1); };
    std::array<std::size_t, kBuckets + 1> starts{};
    for (const auto& item : items) ++starts[bucketOf(item.first) + 1];
    if (std::ranges::find(starts, items.size()) != starts.end()) continue;
    for (std::size_t b = 1; b <= kBuckets; ++b) starts[b] += starts[b - 1];
    for (const auto& item : items) spare[starts[bucketOf(item.first)]++] = item;
    items.swap(spare);
  }
}

}  // namespace palverin::suggest
