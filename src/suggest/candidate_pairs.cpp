#include "suggest/candidate_pairs.h"

#include <algorithm>
#include <array>

#include "suggest/in_parallel.h"
#include "suggest/text_hash.h"

namespace palverin::suggest {
namespace {

constexpr std::uint64_t kRareMark = std::uint64_t{1} << 40;  // apart from every word set's key

// A set's key is the sum of its words' scattered ids, so that the key of
// the set with a word or two left out is a subtraction away; then the number
// of words left, so that no key of fewer words meets one of more.
std::uint64_t keyOf(std::uint64_t sum, std::size_t words) { return scattered(sum + scattered(words)); }

// Every block key of one entry. Leaving words out needs some left: one word
// out of two or more, two out of four or more. A number may be left out
// alone (one text may lack it), never with another word: numbers that
// differ keep texts apart anyway.
template <class Visit>
void eachBlockKey(Ids set, const WordFacts& facts, Visit visit) {
  std::array<std::uint64_t, 24> own{};
  const std::size_t n = std::min(set.size(), own.size());
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += own[i] = scattered(set[i]);
  visit(keyOf(sum, n));
  if (n >= 2)
    for (std::size_t i = 0; i < n; ++i)
      visit(keyOf(sum - own[i], n - 1));
  if (n >= 4)
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j)
        if (!facts.isNumber(set[i]) && !facts.isNumber(set[j])) visit(keyOf(sum - own[i] - own[j], n - 2));
  for (WordId id : set)
    if (facts.entries(id) >= 2 && facts.entries(id) <= kRareBlockWord) visit(scattered(kRareMark + id));
}

// The keys fall into parts by their top bits, so that equal keys are in one
// part and each part can be sorted and cut into blocks on a thread of its own.
constexpr std::size_t kParts = 4;
constexpr int kPartBits = 2;
constexpr int kBucketBits = 14;  // within a part, before each bucket is sorted
static_assert(std::size_t{1} << kPartBits == kParts);

std::size_t partOfKey(std::uint64_t key) { return static_cast<std::size_t>(key >> (64 - kPartBits)); }
std::size_t bucketOfKey(std::uint64_t key) {
  return static_cast<std::size_t>(key >> (64 - kPartBits - kBucketBits)) & ((std::size_t{1} << kBucketBits) - 1);
}

// One part's keys in order: a counting sort by the bucket bits, then each
// bucket (a few keys) sorted in place.
std::vector<std::uint64_t> sortedPart(const std::vector<std::vector<std::uint64_t>>& fromEachThread) {
  constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
  std::vector<std::uint32_t> starts(kBuckets + 1, 0);
  std::size_t total = 0;
  for (const auto& keys : fromEachThread) {
    total += keys.size();
    for (std::uint64_t k : keys) ++starts[bucketOfKey(k) + 1];
  }
  for (std::size_t b = 1; b <= kBuckets; ++b) starts[b] += starts[b - 1];
  std::vector<std::uint64_t> sorted(total);
  std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
  for (const auto& keys : fromEachThread)
    for (std::uint64_t k : keys) sorted[next[bucketOfKey(k)]++] = k;
  for (std::size_t b = 0; b < kBuckets; ++b) std::sort(sorted.begin() + starts[b], sorted.begin() + starts[b + 1]);
  return sorted;
}

// The pairs of every block of small enough size among sorted keys.
void appendBlockPairs(const std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& pairs) {
  constexpr std::uint64_t kEntryMask = kMostBlockedEntries - 1;
  for (std::size_t from = 0; from < keys.size();) {
    std::size_t to = from + 1;
    while (to < keys.size() && (keys[to] & ~kEntryMask) == (keys[from] & ~kEntryMask)) ++to;
    if (to - from <= kLargestBlock)
      for (std::size_t x = from; x < to; ++x)
        for (std::size_t y = x + 1; y < to; ++y)
          if ((keys[x] & kEntryMask) != (keys[y] & kEntryMask))
            pairs.push_back((keys[x] & kEntryMask) << 32 | (keys[y] & kEntryMask));
    from = to;
  }
}

}  // namespace

std::vector<EntryPair> candidatePairs(const IdLists& sets, const WordFacts& facts) {
  std::vector<EntryPair> out;
  if (sets.size() > kMostBlockedEntries) return out;
  constexpr std::uint64_t kEntryMask = kMostBlockedEntries - 1;
  // keys[thread][part]: the block keys of the thread's entries, with the entry in the low bits.
  std::vector<std::vector<std::vector<std::uint64_t>>> keys(kParts, std::vector<std::vector<std::uint64_t>>(kParts));
  inParallel(kParts, [&](std::size_t thread) {
    const PartBounds entries = partOf(sets.size(), kParts, thread);
    for (std::vector<std::uint64_t>& part : keys[thread]) part.reserve((entries.to - entries.from) * 16 / kParts);
    for (std::size_t i = entries.from; i < entries.to; ++i)
      eachBlockKey(sets[i], facts, [&](std::uint64_t key) {
        const std::uint64_t filed = (key & ~kEntryMask) | i;
        keys[thread][partOfKey(filed)].push_back(filed);
      });
  });
  std::vector<std::vector<std::uint64_t>> pairsOf(kParts);
  inParallel(kParts, [&](std::size_t part) {
    std::vector<std::vector<std::uint64_t>> fromEachThread(kParts);
    for (std::size_t thread = 0; thread < kParts; ++thread) fromEachThread[thread] = std::move(keys[thread][part]);
    appendBlockPairs(sortedPart(fromEachThread), pairsOf[part]);
  });
  std::vector<std::uint64_t> pairs;
  for (const auto& part : pairsOf) pairs.insert(pairs.end(), part.begin(), part.end());
  std::ranges::sort(pairs);
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  out.reserve(pairs.size());
  for (std::uint64_t p : pairs) out.emplace_back(static_cast<std::uint32_t>(p >> 32), static_cast<std::uint32_t>(p));
  return out;
}

}  // namespace palverin::suggest
