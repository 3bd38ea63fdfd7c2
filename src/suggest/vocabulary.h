#pragma once
// The words of the whole index with the number of entries each occurs in, and
// the search for the word a rare word was probably meant to be.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "suggest/hash_runs.h"

namespace palverin::suggest {

// Thresholds of the slip rule.
inline constexpr std::size_t kShortestSlipWord = 4;   // no slip between shorter words (ANE for ANNE is one)
inline constexpr std::size_t kShortestDoubleSlip = 8;  // two slips only in words this long
inline constexpr std::size_t kShortestShortening = 4;  // HARDW for HARDWARE, not HAR
inline constexpr std::size_t kShortestContextWord = 3;
inline constexpr int kSlipRatio = 20;       // a slip found more than once: 20 times rarer
inline constexpr int kShorteningRatio = 2;  // a shortening found more than once: half as often
inline constexpr std::size_t kMostTargets = 6;  // readings tried for one word

class Vocabulary {
 public:
  // The words by id and the number of entries each occurs in.
  Vocabulary(const std::vector<std::string>& words, std::vector<int> counts);

  struct Candidate {
    int id;
  };
  // What one thread's searches keep from word to word: the answers found so
  // far and the lists they are built in. A vocabulary is shared, read only,
  // by the searches of several threads.
  class Search {
   public:
    explicit Search(const Vocabulary& vocabulary);
    // The words `word` may be a slip for or a shortening of (see below).
    [[nodiscard]] std::span<const int> slipTargets(int word, bool hasContext);

   private:
    friend class Vocabulary;
    struct Answer {
      bool known = false;
      std::vector<int> targets;
    };
    const Vocabulary& vocabulary_;
    std::vector<Answer> answers_;  // by word id
    // twoAway's marks of the words measured for the word at hand.
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
    std::vector<Candidate> found_;
    std::vector<Candidate> more_;
  };

  // The words `word` may be a slip for or a shortening of, the likeliest
  // first: one letter away, words `word` is the start of, and (for a long
  // word, the first letter kept) two letters away. `word` must be rare beside
  // each: in one entry only, or kSlipRatio times rarer (kShorteningRatio for a
  // shortening, which clerks repeat). A word found once beside a word also
  // found once counts only when the entry has other words to go by
  // (`hasContext`): ZYGMUND Q and ZYGMUNT Q stay apart. Which reading is
  // right, the other entries of the index decide (see suggestGroups).
  // Searched through a Search.

 private:
  [[nodiscard]] std::vector<int> searchTargets(int word, Search& search) const;

  void indexWord(int id);
  void sortByWord(std::vector<int>& ids) const;
  void oneAway(std::string_view word, std::vector<Candidate>& out) const;
  void shortenedFrom(std::string_view word, std::vector<Candidate>& out) const;
  // Only words found at least `leastCount` times: the others could not be kept.
  void twoAway(std::string_view word, int leastCount, std::vector<Candidate>& out, Search& search) const;

  const std::vector<std::string>& words_;
  std::vector<int> counts_;
  std::vector<std::uint32_t> letterSets_;  // the letters of each word, a bit each
  // Word ids by the hash of a key (a hash shared by two keys only adds a
  // candidate that the distance then drops).
  // A word and each form of it with one letter deleted.
  HashRuns<int> deletions_;
  // The first three letters, the last three and the sorted letters of long
  // words: the blocks searched for words two letters away.
  HashRuns<int> blocks_;
  std::vector<int> sorted_;  // ids in the order of their words, for shortenings
  int mostFrequent_ = 0;
};

[[nodiscard]] bool isLetterWord(std::string_view word);

}  // namespace palverin::suggest
