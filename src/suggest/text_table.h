#pragma once
// Distinct short texts numbered in the order they are first seen, found by
// an open-addressing table of their ids: one probe or a few, no node to
// allocate per text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace palverin::suggest {

class TextTable {
 public:
  struct Found {
    std::uint32_t id;
    bool added;  // `text` had not been seen before
  };
  void reserve(std::size_t texts);
  [[nodiscard]] Found intern(std::string_view text);

  [[nodiscard]] const std::string& text(std::uint32_t id) const { return texts_[id]; }
  [[nodiscard]] const std::vector<std::string>& texts() const { return texts_; }
  [[nodiscard]] std::size_t size() const { return texts_.size(); }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  void file(std::uint32_t id);
  void grow();

  std::vector<std::string> texts_;
  std::vector<std::uint64_t> hashes_;  // by id
  std::vector<std::uint32_t> slots_;   // ids, kEmpty; at most half full
  std::size_t mask_ = 0;
};

}  // namespace palverin::suggest
