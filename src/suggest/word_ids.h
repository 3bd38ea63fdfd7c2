#pragma once
// Every distinct word of the index once, by number: entries are compared as
// short lists of word numbers, not as texts.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace palverin::suggest {

using WordId = std::uint32_t;

class WordIds {
 public:
  // The folded words of `text` (eachFoldedWord), appended to `out`.
  void foldInto(std::string_view text, std::vector<WordId>& out);
  // The word table applied to folded words: company forms left out (unless
  // nothing else is left), abbreviations written out.
  void applyTable(const WordId* from, const WordId* to, std::vector<WordId>& out);

  [[nodiscard]] WordId idOf(std::string_view word);
  [[nodiscard]] const std::string& spelling(WordId id) const { return words_[id]; }
  [[nodiscard]] const std::vector<std::string>& spellings() const { return words_; }
  [[nodiscard]] std::size_t size() const { return words_.size(); }
  [[nodiscard]] bool isNumber(WordId id) const { return words_[id][0] >= '0' && words_[id][0] <= '9'; }

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  static constexpr std::int64_t kDropped = -1;

  std::vector<std::string> words_;
  std::vector<std::int64_t> tableRule_;  // kDropped, or the id the word becomes
  std::unordered_map<std::string, WordId, TextHash, std::equal_to<>> ids_;
  std::string word_;  // the word being folded
};

}  // namespace palverin::suggest
