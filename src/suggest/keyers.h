#pragma once
// The keys that group entries. A keyer is a name, a function from an entry's
// words to its key, and what two entries with equal keys have in common;
// entries are grouped by key, strongest keyer first. The container that
// finds equal keys fast (KeyIndex) comes after the table.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "suggest/candidates.h"
#include "suggest/hash_runs.h"
#include "suggest/text_hash.h"

namespace palverin::suggest {

// One entry as the keyers see it.
struct KeyedText {
  const WordIds& ids;
  Ids folded;   // the folded words in their order
  Ids words;    // the word table applied
  Ids set;      // those sorted, each once
  Ids reading;  // the set with its rare words read as the common words they were meant to be
};

struct Keyer {
  MatchKind kind;
  std::string_view name;
  std::uint64_t (*key)(const KeyedText& text);
  // Whether two texts with one key have it for real (a key is a hash, and a
  // fingerprint is taken as it is).
  bool (*same)(const KeyedText& a, const KeyedText& b);
  std::string_view equalKeysMean;
};

// folded text, word set, letter-pair fingerprint, slip reading.
[[nodiscard]] std::span<const Keyer> keyers();
// The keyer of `kind`; nullptr for a kind no keyer finds (scored pairs).
[[nodiscard]] const Keyer* keyerFor(MatchKind kind);

// Entries filed by key so that equal keys share a bucket (by the key
// scattered: a one-to-one mix, so equal scatterings are equal keys).
class KeyIndex {
 public:
  explicit KeyIndex(const std::vector<std::uint64_t>& keys) {
    entries_.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) entries_.add(scattered(keys[i]), i);
    entries_.seal();
  }

  // Every entry joins the first entry before it that has its key and is
  // `same` as it.
  template <class Same>
  void matchEqual(MatchKind kind, Same same, std::vector<Match>& out) const {
    entries_.eachBucket([&](std::span<const HashRuns<std::size_t>::Pair> bucket) {
      for (std::size_t i = 1; i < bucket.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
          if (bucket[j].first == bucket[i].first && same(bucket[j].second, bucket[i].second)) {
            out.push_back({kind, bucket[j].second, bucket[i].second});
            break;
          }
    });
  }

  template <class Visit>
  void eachWithKey(std::uint64_t key, Visit visit) const {
    entries_.each(scattered(key), visit);
  }

 private:
  HashRuns<std::size_t> entries_;
};

// The matches of `keyer` among `count` texts, text i being `textOf(i)`.
template <class TextOf>
void matchKeyer(const Keyer& keyer, std::size_t count, TextOf textOf, std::vector<Match>& out) {
  std::vector<std::uint64_t> keys(count);
  for (std::size_t i = 0; i < count; ++i) keys[i] = keyer.key(textOf(i));
  KeyIndex(keys).matchEqual(keyer.kind, [&](std::size_t a, std::size_t b) { return keyer.same(textOf(a), textOf(b)); },
                            out);
}

// Candidate `i` as the keyers see it, without a reading.
[[nodiscard]] inline KeyedText keyedText(const Candidates& c, const WordIds& ids, std::size_t i) {
  return {ids, c.folded[i], c.words[i], c.sets[i], {}};
}

}  // namespace palverin::suggest
