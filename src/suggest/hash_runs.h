#pragma once
// Ids filed under the hashes of keys, found in one bucket: the deletions and
// blocks of the vocabulary that distances are computed within, and the
// entries of one key of suggestions.

#include <bit>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace palverin::suggest {

template <class Id>
class HashRuns {
 public:
  using Pair = std::pair<std::uint64_t, Id>;

  void reserve(std::size_t ids) { pairs_.reserve(ids); }
  void add(std::uint64_t hash, Id id) { pairs_.emplace_back(hash, id); }

  // After the last add: the pairs filed by bucket (a counting sort, so the
  // ids of one hash keep the order they were added in), and where each
  // bucket's run starts. No comparison sort: the index holds ~120k pairs.
  void seal() {
    mask_ = std::bit_ceil(pairs_.size() + 1) - 1;
    starts_.assign(mask_ + 2, 0);
    for (const Pair& p : pairs_) ++starts_[bucketOf(p.first) + 1];
    for (std::size_t b = 1; b < starts_.size(); ++b) starts_[b] += starts_[b - 1];
    std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
    std::vector<Pair> filed(pairs_.size());
    for (const Pair& p : pairs_) filed[next[bucketOf(p.first)]++] = p;
    pairs_ = std::move(filed);
  }

  template <class Visit>
  void each(std::uint64_t hash, Visit visit) const {
    if (starts_.empty()) return;
    const std::size_t b = bucketOf(hash);
    for (std::uint32_t i = starts_[b]; i < starts_[b + 1]; ++i)
      if (pairs_[i].first == hash) visit(pairs_[i].second);
  }

  // Each bucket that holds pairs, in the order they were added.
  template <class Visit>
  void eachBucket(Visit visit) const {
    for (std::size_t b = 0; b + 1 < starts_.size(); ++b)
      if (starts_[b + 1] > starts_[b])
        visit(std::span<const Pair>(pairs_).subspan(starts_[b], starts_[b + 1] - starts_[b]));
  }

 private:
  [[nodiscard]] std::size_t bucketOf(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & mask_; }

  std::vector<Pair> pairs_;
  std::vector<std::uint32_t> starts_;  // bucket b's pairs: [starts_[b], starts_[b + 1])
  std::size_t mask_ = 0;
};

}  // namespace palverin::suggest
