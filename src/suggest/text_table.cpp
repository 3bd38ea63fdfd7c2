/*
 * Numbers distinct texts by keeping three arrays in step: texts and hashes by id, and a
 * power-of-two slot table of ids, probed linearly.
 */
#include "suggest/text_table.h"

#include <bit>

#include "suggest/text_hash.h"

namespace palverin::suggest {

void TextTable::reserve(std::size_t texts) {
  texts_.reserve(texts);
  hashes_.reserve(texts);
  if (slots_.size() < 2 * texts) {
    // reserve(10) on a smaller table gives bit_ceil(22) = 32 slots; assign wipes them, so the ids
    // already given are filed again.
    slots_.assign(std::bit_ceil(2 * texts + 2), kEmpty);
    mask_ = slots_.size() - 1;
    for (std::uint32_t id = 0; id < texts_.size(); ++id) file(id);
  }
}

TextTable::Found TextTable::intern(std::string_view text) {
  const std::uint64_t hash = textHash(text);
  if (!slots_.empty())
    for (std::size_t at = hash & mask_; slots_[at] != kEmpty; at = (at + 1) & mask_)
      if (hashes_[slots_[at]] == hash && texts_[slots_[at]] == text) return {slots_[at], false};
  const auto id = static_cast<std::uint32_t>(texts_.size());
  texts_.emplace_back(text);
  hashes_.push_back(hash);
  // Growing refiles each id, the new one included, so file runs here only without growth.
  if (2 * texts_.size() > slots_.size()) grow();
  else file(id);
  return {id, true};
}

void TextTable::file(std::uint32_t id) {
  std::size_t at = hashes_[id] & mask_;
  while (slots_[at] != kEmpty) at = (at + 1) & mask_;
  slots_[at] = id;
}

void TextTable::grow() { reserve(2 * texts_.size()); }

}  // namespace palverin::suggest
