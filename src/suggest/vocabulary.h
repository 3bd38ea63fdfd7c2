#pragma once
// The words of the whole index with the number of entries each occurs in, and
// the search for the word a rare word was probably meant to be.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace palverin::suggest {

// Thresholds of the slip rule.
inline constexpr std::size_t kShortestSlipWord = 4;   // shorter words are never taken for slips
inline constexpr std::size_t kShortestDoubleSlip = 8;  // two slips only in words this long
inline constexpr std::size_t kShortestShortening = 4;  // HARDW for HARDWARE, not HAR
inline constexpr std::size_t kShortestContextWord = 3;

class Vocabulary {
 public:
  // Each entry's words; a word counts once per entry.
  explicit Vocabulary(const std::vector<std::vector<std::string>>& entries);

  [[nodiscard]] int count(std::string_view word) const;

  // The word `word` is probably a slip for or a shortening of: `word` occurs
  // in one entry only, and the index has exactly one best word for it (one
  // letter away, else `word` shortened from it, else two letters away for a
  // long word) that occurs more often. A word found once next to a word also
  // found once is taken for its slip only when the entry has other words to
  // go by (`hasContext`): SMITH Q and SMYTH Q stay apart.
  [[nodiscard]] std::optional<std::string_view> slipTarget(std::string_view word,
                                                           bool hasContext) const;

 private:
  struct Candidate {
    int id;
  };
  void indexWord(int id);
  void oneAway(std::string_view word, std::vector<Candidate>& out) const;
  void shortenedFrom(std::string_view word, std::vector<Candidate>& out) const;
  void twoAway(std::string_view word, std::vector<Candidate>& out) const;

  std::vector<std::string> words_;
  std::vector<int> counts_;
  std::unordered_map<std::string, int> ids_;
  // A word and each form of it with one letter deleted -> the words that have it.
  std::unordered_map<std::string, std::vector<int>> deletions_;
  // The first three letters, the last three and the sorted letters of long
  // words -> the words: the blocks searched for words two letters away.
  std::unordered_map<std::string, std::vector<int>> ends_;
  std::vector<int> sorted_;  // ids in the order of their words, for shortenings
};

[[nodiscard]] bool isLetterWord(std::string_view word);

}  // namespace palverin::suggest
