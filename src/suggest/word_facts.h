#pragma once
// What pairing words asks of each word of the index, worked out once a word
// rather than once a pair: its spelling, the number of entries it occurs in,
// whether it is a number or letters only, and its sound-alike form.

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "suggest/given_names.h"
#include "suggest/word_ids.h"

namespace palverin::suggest {

class WordFacts {
 public:
  // `entries[id]`: the number of entries word `id` occurs in.
  WordFacts(const WordIds& ids, std::vector<int> entries);

  [[nodiscard]] std::string_view spelling(WordId id) const { return spellings_[id]; }
  [[nodiscard]] int entries(WordId id) const { return entries_[id]; }
  [[nodiscard]] bool isNumber(WordId id) const { return kinds_[id] == Kind::number; }
  [[nodiscard]] bool isLetters(WordId id) const { return kinds_[id] == Kind::letters; }
  // A given name of the table or a short form of one (given_names.h).
  [[nodiscard]] bool isGivenName(WordId id) const { return givenNames_[id] != 0; }
  // Two words for one given name (BILL, WILLIAM).
  [[nodiscard]] bool sameGivenName(WordId a, WordId b) const {
    return a != b && shareAName(givenNames_[a], givenNames_[b]);
  }
  // Two words of one sound-alike form (soundAlikeForm) are one slip apart.
  [[nodiscard]] bool soundAlike(WordId a, WordId b) const { return sounds_[a] == sounds_[b]; }
  // The letters of the two words, a bit each, that one of them lacks: an
  // edit changes at most two.
  [[nodiscard]] int lettersApart(WordId a, WordId b) const { return std::popcount(letterSets_[a] ^ letterSets_[b]); }

 private:
  enum class Kind : unsigned char { letters, number, other };
  const std::vector<std::string>& spellings_;
  std::vector<int> entries_;
  std::vector<Kind> kinds_;
  std::vector<std::uint64_t> sounds_;  // the hash of each word's sound-alike form
  std::vector<std::uint32_t> letterSets_;
  std::vector<GivenNameKey> givenNames_;
};

// A word as a scanner or the ear may have taken it: the pairs a scanner
// misreads as one letter (RN, CL, VV) and the spellings that sound alike (PH,
// CK, Z, a closing Y or IE) written one way, doubled letters once.
[[nodiscard]] std::string soundAlikeForm(std::string_view word);
void soundAlikeForm(std::string_view word, std::string& out);  // into `out`, its room kept

}  // namespace palverin::suggest
