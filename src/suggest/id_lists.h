#pragma once
// Lists of word ids, one after another in one vector: an entry's words
// without a vector of its own.

#include <cstdint>
#include <span>
#include <vector>

#include "suggest/word_ids.h"

namespace palverin::suggest {

using Ids = std::span<const WordId>;

class IdLists {
 public:
  IdLists() { starts_.push_back(0); }
  void reserve(std::size_t lists, std::size_t ids) {
    starts_.reserve(lists + 1);
    ids_.reserve(ids);
  }
  std::vector<WordId>& open() { return ids_; }  // append the next list's ids, then close()
  void close() { starts_.push_back(static_cast<std::uint32_t>(ids_.size())); }
  [[nodiscard]] Ids operator[](std::size_t i) const {
    return Ids(ids_).subspan(starts_[i], starts_[i + 1] - starts_[i]);
  }
  [[nodiscard]] std::size_t size() const { return starts_.size() - 1; }

 private:
  std::vector<WordId> ids_;
  std::vector<std::uint32_t> starts_;
};

}  // namespace palverin::suggest
