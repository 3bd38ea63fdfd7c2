#pragma once
// Every distinct word of the index once, by number: entries are compared as
// short lists of word numbers, not as texts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "suggest/text_table.h"

namespace palverin::suggest {

using WordId = std::uint32_t;

class WordIds {
 public:
  // The folded words of `text` (eachFoldedWord), appended to `out`.
  void foldInto(std::string_view text, std::vector<WordId>& out);
  // The word table applied to folded words: company forms left out (unless
  // nothing else is left), abbreviations written out.
  void applyTable(const WordId* from, const WordId* to, std::vector<WordId>& out) const;

  [[nodiscard]] WordId idOf(std::string_view word);
  [[nodiscard]] const std::string& spelling(WordId id) const { return words_.text(id); }
  [[nodiscard]] const std::vector<std::string>& spellings() const { return words_.texts(); }
  [[nodiscard]] std::size_t size() const { return words_.size(); }
  [[nodiscard]] bool isNumber(WordId id) const { return spelling(id)[0] >= '0' && spelling(id)[0] <= '9'; }

 private:
  static constexpr std::int64_t kDropped = -1;

  TextTable words_;
  std::vector<std::int64_t> tableRule_;  // kDropped, or the id the word becomes
};

}  // namespace palverin::suggest
