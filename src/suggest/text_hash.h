#pragma once
// A cheap hash of a short text (a word, a block key, a ledger number), inline:
// the tables of this layer hash hundreds of thousands of them, and a hash
// shared by two texts only costs a comparison.

#include <cstdint>
#include <string_view>

namespace palverin::suggest {

// The finaliser of splitmix64: every bit of `x` moves the low bits that the
// tables index by.
[[nodiscard]] constexpr std::uint64_t scattered(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// FNV-1a over the bytes, then scattered.
[[nodiscard]] constexpr std::uint64_t textHash(std::string_view text) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
  return scattered(hash);
}

}  // namespace palverin::suggest
