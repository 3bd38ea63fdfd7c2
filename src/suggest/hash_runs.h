#pragma once
// Word ids filed under the hashes of keys, found in one probe or a few: the
// blocks of the vocabulary that edit distances are computed within.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace palverin::suggest {

class HashRuns {
 public:
  void reserve(std::size_t ids) { pairs_.reserve(ids); }
  void add(std::uint64_t hash, int id) { pairs_.emplace_back(hash, id); }

  // After the last add: the ids of one hash stand together, and a table of
  // open addressing leads to them.
  void seal() {
    std::ranges::sort(pairs_);
    std::size_t runs = 0;
    for (std::size_t i = 0; i < pairs_.size(); ++i) runs += i == 0 || pairs_[i].first != pairs_[i - 1].first;
    slots_.assign(std::bit_ceil(runs + runs / 2 + 1), Slot{});  // at most two thirds full
    mask_ = slots_.size() - 1;
    for (std::size_t i = 0; i < pairs_.size();) {
      std::size_t end = i + 1;
      while (end < pairs_.size() && pairs_[end].first == pairs_[i].first) ++end;
      std::size_t at = pairs_[i].first & mask_;
      while (slots_[at].count != 0) at = (at + 1) & mask_;
      slots_[at] = {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end - i)};
      i = end;
    }
  }

  template <class Visit>
  void each(std::uint64_t hash, Visit visit) const {
    if (slots_.empty()) return;
    for (std::size_t at = hash & mask_; slots_[at].count != 0; at = (at + 1) & mask_) {
      if (pairs_[slots_[at].start].first != hash) continue;
      for (std::uint32_t i = 0; i < slots_[at].count; ++i) visit(pairs_[slots_[at].start + i].second);
      return;
    }
  }

 private:
  // A run of pairs_ (whose first pair holds the hash): 8 bytes a slot.
  struct Slot {
    std::uint32_t start = 0;
    std::uint32_t count = 0;  // 0: an empty slot
  };
  std::vector<std::pair<std::uint64_t, int>> pairs_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace palverin::suggest
