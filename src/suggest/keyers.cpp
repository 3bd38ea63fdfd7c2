#include "suggest/keyers.h"

#include <algorithm>
#include <iterator>

#include "suggest/text_hash.h"

namespace palverin::suggest {
namespace {

std::uint64_t foldedTextKey(const KeyedText& t) { return hashOf(t.folded); }
bool sameFoldedText(const KeyedText& a, const KeyedText& b) { return std::ranges::equal(a.folded, b.folded); }

std::uint64_t wordSetKey(const KeyedText& t) { return hashOf(t.set); }
bool sameWordSet(const KeyedText& a, const KeyedText& b) { return std::ranges::equal(a.set, b.set); }

// The letter pairs of the words written together, so that blanks inside a
// name do not count, each as often as it occurs (JAMES J is not JAMES JAMES);
// then the numbers and the initials, so that texts whose numbers or initials
// differ never share it (N BROWN is not BROWN B). A sum of the pairs' mixed
// values: the same whatever their order, without sorting them.
std::uint64_t letterPairsKey(const KeyedText& t) {
  constexpr std::uint64_t kKeptMark = std::uint64_t{1} << 32;  // apart from any letter pair
  constexpr std::uint64_t kLoneMark = std::uint64_t{2} << 32;
  std::uint64_t pairs = 0, kept = 0, letters = 0, previous = 0;
  for (WordId id : t.words) {
    const std::string& word = t.ids.spelling(id);
    for (char c : word) {
      const std::uint64_t letter = static_cast<unsigned char>(c);
      if (letters > 0) pairs += scattered(previous << 8 | letter);
      previous = letter;
      ++letters;
    }
    if (t.ids.isNumber(id) || word.size() == 1) kept += scattered(kKeptMark + id);
  }
  // A text of one letter has no pair: the letter stands for itself.
  if (letters == 1) pairs = scattered(kLoneMark + previous);
  return mixed(mixed(pairs, kept), letters);
}
bool sameFingerprint(const KeyedText&, const KeyedText&) { return true; }

std::uint64_t readingKey(const KeyedText& t) { return hashOf(t.reading); }
bool sameReading(const KeyedText& a, const KeyedText& b) { return std::ranges::equal(a.reading, b.reading); }

constexpr Keyer kKeyers[] = {
    {MatchKind::sameText, "folded text", foldedTextKey, sameFoldedText,
     "the same words in the same order once case, accents, punctuation and blanks are folded"},
    {MatchKind::sameWords, "word set", wordSetKey, sameWordSet,
     "the same words in any order, company forms left out and abbreviations written out"},
    {MatchKind::sameLetters, "letter-pair fingerprint", letterPairsKey, sameFingerprint,
     "the same letters in the same pairs, blanks inside names left out, and the same numbers and initials"},
    {MatchKind::slips, "slip reading", readingKey, sameReading,
     "the same words once rare words are read as the common words they are a slip or a shortening of"},
};

static_assert(std::ranges::is_sorted(kKeyers, {}, &Keyer::kind), "strongest first, one a kind");

}  // namespace

std::span<const Keyer> keyers() { return kKeyers; }

const Keyer* keyerFor(MatchKind kind) {
  const auto* found = std::ranges::find(kKeyers, kind, &Keyer::kind);
  return found == std::end(kKeyers) ? nullptr : found;
}

}  // namespace palverin::suggest
