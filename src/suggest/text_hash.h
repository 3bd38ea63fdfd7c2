#pragma once
// A cheap hash of a short text (a word, a block key, a ledger number), inline:
// the tables of this layer hash hundreds of thousands of them, and a hash
// shared by two texts only costs a comparison.

#include <cstdint>
#include <cstring>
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

// `value` mixed into `hash` (a sequence of numbers hashed in order).
[[nodiscard]] constexpr std::uint64_t mixed(std::uint64_t hash, std::uint64_t value) {
  hash ^= value + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
  return hash * 0xFF51AFD7ED558CCDULL;
}

// Eight bytes at a time, each group mixed in by a multiplication, then
// scattered.
[[nodiscard]] inline std::uint64_t textHash(std::string_view text) {
  constexpr std::size_t kGroup = sizeof(std::uint64_t);
  auto mixedIn = [](std::uint64_t hash, const char* bytes, std::size_t count) {
    std::uint64_t group = 0;
    std::memcpy(&group, bytes, count);
    hash = (hash ^ group) * 0x9E3779B97F4A7C15ULL;
    return hash ^ (hash >> 32);
  };
  std::uint64_t hash = text.size();
  std::size_t at = 0;
  for (; at + kGroup <= text.size(); at += kGroup) hash = mixedIn(hash, text.data() + at, kGroup);
  if (at < text.size()) hash = mixedIn(hash, text.data() + at, text.size() - at);
  return scattered(hash);
}

}  // namespace palverin::suggest
