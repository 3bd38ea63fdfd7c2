#include "suggest/suggestions.h"

#include <algorithm>
#include <future>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>

#include "suggest/candidate_pairs.h"
#include "suggest/hash_runs.h"
#include "suggest/id_lists.h"
#include "suggest/text_hash.h"
#include "suggest/text_table.h"
#include "suggest/vocabulary.h"
#include "suggest/word_agreement.h"
#include "suggest/word_ids.h"

namespace palverin::suggest {
namespace {

struct Match {
  MatchKind kind;
  std::size_t a;
  std::size_t b;
  Tier tier = Tier::sure;
};

std::uint64_t mixed(std::uint64_t hash, std::uint64_t value) {
  hash ^= value + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
  return hash * 0xFF51AFD7ED558CCDULL;
}

std::uint64_t hashOf(Ids ids) {
  std::uint64_t hash = ids.size();
  for (WordId id : ids) hash = mixed(hash, id);
  return hash;
}

void appendSet(Ids words, std::vector<WordId>& out) {
  const auto start = static_cast<std::ptrdiff_t>(out.size());
  out.insert(out.end(), words.begin(), words.end());
  std::sort(out.begin() + start, out.end());
  out.erase(std::unique(out.begin() + start, out.end()), out.end());
}

// The letter pairs of the words written together, so that blanks inside a
// name do not count, each as often as it occurs (JAMES J is not JAMES JAMES);
// then the numbers and the initials, so that texts whose numbers or initials
// differ never share it (N BROWN is not BROWN B). A sum of the pairs' mixed
// values: the same whatever their order, without sorting them.
std::uint64_t letterPairsKey(const WordIds& ids, Ids words) {
  constexpr std::uint64_t kKeptMark = std::uint64_t{1} << 32;  // apart from any letter pair
  constexpr std::uint64_t kLoneMark = std::uint64_t{2} << 32;
  std::uint64_t pairs = 0, kept = 0, letters = 0, previous = 0;
  for (WordId id : words) {
    const std::string& word = ids.spelling(id);
    for (char c : word) {
      const std::uint64_t letter = static_cast<unsigned char>(c);
      if (letters > 0) pairs += scattered(previous << 8 | letter);
      previous = letter;
      ++letters;
    }
    if (ids.isNumber(id) || word.size() == 1) kept += scattered(kKeptMark + id);
  }
  // A text of one letter has no pair: the letter stands for itself.
  if (letters == 1) pairs = scattered(kLoneMark + previous);
  return mixed(mixed(pairs, kept), letters);
}

// Entries under one kind of key, filed so that equal keys share a bucket
// (by the key scattered: a one-to-one mix, so equal scatterings are equal
// keys); `same` tells two entries of one key apart where that matters.
class KeyIndex {
 public:
  explicit KeyIndex(const std::vector<std::uint64_t>& keys) {
    entries_.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) entries_.add(scattered(keys[i]), i);
    entries_.seal();
  }

  // Every entry joins the first entry before it that has its key.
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

// The entries matching takes part in (positions in the index) and their words.
struct Candidates {
  std::vector<std::size_t> positions;
  IdLists folded;  // the folded words in their order
  IdLists words;   // the word table applied
  IdLists sets;    // the words sorted, each once
  std::vector<bool> full;  // the text fills all 40 columns: its last word may be cut
  IdLists blockSets;       // the sets blocked by: a cut last word left out
};

// A text cut at the 40th column: its last letter there, or the cut fell on
// the blank after a word.
bool fillsAllColumns(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last != std::string_view::npos && last + 2 >= kTextColumns;
}

Candidates candidatesOf(const std::vector<IndexEntry>& entries,
                        UsableNumber usable, WordIds& ids) {
  Candidates c;
  // Room for a few words an entry, so that the lists are not moved as they grow.
  constexpr std::size_t kWordsAnEntry = 6;
  c.positions.reserve(entries.size());
  for (IdLists* lists : {&c.folded, &c.words, &c.sets, &c.blockSets}) lists->reserve(entries.size(), entries.size() * kWordsAnEntry);
  TextTable numbers;
  numbers.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const IndexEntry& entry = entries[i];
    if (!numbers.intern(entry.number).added) continue;  // a merge blanks only the first
    if (isBlanked(entry) || !usable(entry.number)) continue;
    std::vector<WordId>& folded = c.folded.open();
    const std::size_t start = folded.size();
    ids.foldInto(entry.text, folded);
    if (folded.size() == start) continue;  // punctuation only: nothing to go by
    c.folded.close();
    c.positions.push_back(i);
    c.full.push_back(fillsAllColumns(entry.text));
    const Ids own = c.folded[c.folded.size() - 1];
    ids.applyTable(own.data(), own.data() + own.size(), c.words.open());
    c.words.close();
    appendSet(c.words[c.words.size() - 1], c.sets.open());
    c.sets.close();
    const Ids words = c.words[c.words.size() - 1];
    appendSet(c.full.back() && words.size() > 1 ? words.first(words.size() - 1) : words, c.blockSets.open());
    c.blockSets.close();
  }
  return c;
}

bool hasContextBeside(const WordIds& ids, Ids words, WordId word) {
  return std::ranges::any_of(words, [&](WordId other) {
    return other != word && ids.spelling(other).size() >= kShortestContextWord && !ids.isNumber(other);
  });
}

std::vector<int> entryCounts(const WordIds& ids, const IdLists& lists) {
  std::vector<int> counts(ids.size(), 0);
  std::vector<std::uint32_t> lastEntry(ids.size(), UINT32_MAX);
  for (std::size_t i = 0; i < lists.size(); ++i)
    for (WordId id : lists[i])
      if (lastEntry[id] != i) {
        lastEntry[id] = static_cast<std::uint32_t>(i);
        ++counts[id];
      }
  return counts;
}

// Each entry with rare words read as the common words they may have been
// meant to be, then looked up among the word sets of the entries as they
// stand: a reading is taken when it alone finds entries (HANSIN J is HANSON J
// when there is a HANSON J and no HANSEN J). Then the entries that read the
// same way with their likeliest readings: two entries with slips of their
// own. The words are compared by edit distance only within the blocks of the
// vocabulary, never entry by entry. They are taken before the word table, so
// that a slip in a company form (COMMPANY, LIMIITED) reads as the company form.
void matchSlips(const Candidates& c, const WordIds& ids, const KeyIndex& wordSets, std::vector<Match>& out) {
  const Vocabulary vocabulary(ids.spellings(), entryCounts(ids, c.folded));
  IdLists readAs;  // of the entries with fixes only
  std::vector<std::uint64_t> readAsKeys;
  std::vector<std::size_t> readAsEntry;
  std::vector<WordId> fixed, table, set;
  std::vector<std::size_t> hits, found;
  // The entries other than `i` whose word set is that of `words` read with `fixes`.
  auto lookUp = [&](std::size_t i, Ids words, std::span<const std::pair<std::size_t, WordId>> fixes) {
    fixed.assign(words.begin(), words.end());
    for (const auto& [w, target] : fixes) fixed[w] = target;
    table.clear();
    ids.applyTable(fixed.data(), fixed.data() + fixed.size(), table);
    set.clear();
    appendSet(table, set);
    hits.clear();
    wordSets.eachWithKey(hashOf(set), [&](std::size_t j) {
      if (j != i && std::ranges::equal(c.sets[j], set)) hits.push_back(j);
    });
  };
  for (std::size_t i = 0; i < c.folded.size(); ++i) {
    const Ids words = c.folded[i];
    std::vector<std::pair<std::size_t, WordId>> chosen;
    for (std::size_t w = 0; w < words.size(); ++w) {
      const auto targets = vocabulary.slipTargets(static_cast<int>(words[w]), hasContextBeside(ids, c.words[i], words[w]));
      if (targets.empty()) continue;
      std::optional<WordId> verified;
      bool ambiguous = false;
      for (int target : targets) {
        const std::pair<std::size_t, WordId> fix{w, static_cast<WordId>(target)};
        lookUp(i, words, std::span(&fix, 1));
        if (hits.empty()) continue;
        ambiguous = ambiguous || verified.has_value();
        if (!verified) found = hits;
        verified = fix.second;
      }
      if (ambiguous) continue;  // the word stays as it is
      if (verified)
        for (std::size_t j : found) out.push_back({MatchKind::slips, i, j});
      chosen.emplace_back(w, verified ? *verified : static_cast<WordId>(targets.front()));
    }
    if (chosen.size() > 1) {
      lookUp(i, words, chosen);
      for (std::size_t j : hits) out.push_back({MatchKind::slips, i, j});
    }
    if (chosen.empty()) continue;
    if (chosen.size() == 1) lookUp(i, words, chosen);
    readAsEntry.push_back(i);
    readAsKeys.push_back(hashOf(set));
    readAs.open().insert(readAs.open().end(), set.begin(), set.end());
    readAs.close();
  }
  // Two entries with slips of their own that read the same way.
  std::vector<Match> same;
  KeyIndex(readAsKeys).matchEqual(
      MatchKind::slips, [&](std::size_t a, std::size_t b) { return std::ranges::equal(readAs[a], readAs[b]); },
      same);
  for (const Match& m : same) out.push_back({m.kind, readAsEntry[m.a], readAsEntry[m.b]});
}

// Comparing pairs is most of the work, and each pair stands alone.
constexpr std::size_t kComparingThreads = 8;

ComparedText comparedText(const Candidates& c, std::size_t i) { return {c.words[i], c.full[i]}; }

// Pairs that a hard rule keeps apart: no group may hold both. Each entry's
// partners stand together in one list, filled once all pairs are known.
class KeptApart {
 public:
  void add(std::size_t a, std::size_t b) { pairs_.emplace_back(a, b); }
  void seal(std::size_t entries) {
    starts_.assign(entries + 1, 0);
    for (const auto& [a, b] : pairs_) {
      ++starts_[a + 1];
      ++starts_[b + 1];
    }
    for (std::size_t i = 1; i <= entries; ++i) starts_[i] += starts_[i - 1];
    std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
    partners_.resize(2 * pairs_.size());
    for (const auto& [a, b] : pairs_) {
      partners_[next[a]++] = static_cast<std::uint32_t>(b);
      partners_[next[b]++] = static_cast<std::uint32_t>(a);
    }
    pairs_ = {};
  }
  [[nodiscard]] std::span<const std::uint32_t> partnersOf(std::size_t a) const {
    return std::span(partners_).subspan(starts_[a], starts_[a + 1] - starts_[a]);
  }
  [[nodiscard]] bool contains(std::size_t a, std::size_t b) const {
    return std::ranges::find(partnersOf(a), static_cast<std::uint32_t>(b)) != partnersOf(a).end();
  }

 private:
  std::vector<std::pair<std::size_t, std::size_t>> pairs_;
  std::vector<std::uint32_t> starts_;
  std::vector<std::uint32_t> partners_;
};

// The candidate pairs of the blocks compared, the weights of their ways of
// agreeing estimated from them all, and the pairs that score high enough
// and break no hard rule matched.
void matchScored(const Candidates& c, const WordFacts& words, std::vector<Match>& matches, Suggestions& facts,
                 KeptApart& apart) {
  const std::vector<EntryPair> pairs = candidatePairs(c.blockSets, words);
  std::vector<Comparison> comparisons(pairs.size());
  auto compareFrom = [&](std::size_t from, std::size_t to) {
    for (std::size_t p = from; p < to; ++p)
      comparisons[p] = compareTexts(words, comparedText(c, pairs[p].first), comparedText(c, pairs[p].second));
  };
  const std::size_t step = pairs.size() / kComparingThreads + 1;
  std::vector<std::future<void>> parts;
  for (std::size_t from = step; from < pairs.size(); from += step)
    parts.push_back(std::async(compareFrom, from, std::min(pairs.size(), from + step)));
  compareFrom(0, std::min(pairs.size(), step));
  for (std::future<void>& part : parts) part.get();
  std::vector<AgreementCounts> counts;
  counts.reserve(comparisons.size());
  for (const Comparison& k : comparisons) counts.push_back(k.counts);
  facts.weights = estimateWeights(counts);
  facts.candidatePairs = pairs.size();
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    if (comparisons[p].keptApart) {
      apart.add(pairs[p].first, pairs[p].second);
      continue;
    }
    const double score = facts.weights.score(comparisons[p].counts);
    if (score >= kCheckScore)
      matches.push_back({MatchKind::scored, pairs[p].first, pairs[p].second, score >= kSureScore ? Tier::sure : Tier::check});
  }
}

bool isGuess(const Match& m) { return m.kind == MatchKind::slips || m.kind == MatchKind::scored; }

// An entry that a guess joins to two entries kept apart from each other
// could be either's: it joins neither by a guess (J SMITH beside JOHN SMITH
// and JANE SMITH, HANSIN beside HANSON and HANSEN).
void dropAmbiguousGuesses(std::vector<Match>& matches, const KeptApart& apart, std::size_t entries) {
  std::vector<std::vector<std::uint32_t>> guessed(entries);
  for (const Match& m : matches)
    if (isGuess(m)) {
      guessed[m.a].push_back(static_cast<std::uint32_t>(m.b));
      guessed[m.b].push_back(static_cast<std::uint32_t>(m.a));
    }
  std::vector<bool> ambiguous(entries, false);
  for (std::size_t x = 0; x < entries; ++x)
    for (std::size_t i = 0; i < guessed[x].size() && !ambiguous[x]; ++i)
      for (std::size_t j = i + 1; j < guessed[x].size(); ++j)
        if (apart.contains(guessed[x][i], guessed[x][j])) {
          ambiguous[x] = true;
          break;
        }
  std::erase_if(matches, [&](const Match& m) { return isGuess(m) && (ambiguous[m.a] || ambiguous[m.b]); });
}

// The parts the matches join entries into; each part's members in a ring
// (next_), so that two parts join in constant time and the smaller part's
// members can be looked through.
class Components {
 public:
  explicit Components(std::size_t size) : parent_(size), next_(size), size_(size, 1) {
    std::iota(parent_.begin(), parent_.end(), 0);
    std::iota(next_.begin(), next_.end(), 0);
  }
  std::size_t root(std::size_t x) {
    while (parent_[x] != x) x = parent_[x] = parent_[parent_[x]];
    return x;
  }
  // Whether joining the parts of roots `a` and `b` would put two entries kept
  // apart into one group.
  [[nodiscard]] bool wouldJoinApart(std::size_t a, std::size_t b, const KeptApart& apart) {
    if (size_[a] > size_[b]) std::swap(a, b);
    std::size_t m = a;
    do {
      for (std::uint32_t other : apart.partnersOf(m))
        if (root(other) == b) return true;
      m = next_[m];
    } while (m != a);
    return false;
  }
  // Joins the parts of roots `a` and `b`; the lower becomes the root.
  std::size_t join(std::size_t a, std::size_t b) {
    const std::size_t kept = std::min(a, b);
    const std::size_t gone = std::max(a, b);
    parent_[gone] = kept;
    size_[kept] += size_[gone];
    std::swap(next_[kept], next_[gone]);  // the two rings become one
    return kept;
  }

 private:
  std::vector<std::size_t> parent_;
  std::vector<std::size_t> next_;
  std::vector<std::size_t> size_;  // by root
};

// The keyers' matches, then the slips (on a thread of their own) and the
// scored pairs (compared on several) at the same time.
std::vector<Match> allMatches(const Candidates& c, const WordIds& ids, Suggestions& facts, KeptApart& apart) {
  const std::size_t n = c.positions.size();
  std::vector<std::uint64_t> keys(n);
  std::vector<Match> matches;
  for (std::size_t i = 0; i < n; ++i) keys[i] = hashOf(c.folded[i]);
  KeyIndex(keys).matchEqual(
      MatchKind::sameText, [&](std::size_t a, std::size_t b) { return std::ranges::equal(c.folded[a], c.folded[b]); },
      matches);
  for (std::size_t i = 0; i < n; ++i) keys[i] = hashOf(c.sets[i]);
  const KeyIndex wordSets(keys);
  wordSets.matchEqual(
      MatchKind::sameWords, [&](std::size_t a, std::size_t b) { return std::ranges::equal(c.sets[a], c.sets[b]); },
      matches);
  for (std::size_t i = 0; i < n; ++i) keys[i] = letterPairsKey(ids, c.words[i]);
  KeyIndex(keys).matchEqual(MatchKind::sameLetters, [](std::size_t, std::size_t) { return true; }, matches);
  auto slipping = std::async([&] {
    std::vector<Match> slips;
    matchSlips(c, ids, wordSets, slips);
    return slips;
  });
  const WordFacts words(ids, entryCounts(ids, c.words));
  matchScored(c, words, matches, facts, apart);
  for (Match& m : slipping.get()) {
    const Comparison k = compareTexts(words, comparedText(c, m.a), comparedText(c, m.b));
    m.tier = !k.keptApart && facts.weights.score(k.counts) >= kSureScore ? Tier::sure : Tier::check;
    matches.push_back(m);
  }
  return matches;
}

}  // namespace

std::vector<Group> suggestGroups(const std::vector<IndexEntry>& entries, UsableNumber usable) {
  return suggest(entries, usable).groups;
}

Suggestions suggest(const std::vector<IndexEntry>& entries, UsableNumber usable) {
  WordIds ids;
  Suggestions out{{}, {}, 0};
  const Candidates c = candidatesOf(entries, usable, ids);
  KeptApart apart;
  std::vector<Match> matches = allMatches(c, ids, out, apart);
  apart.seal(c.positions.size());
  dropAmbiguousGuesses(matches, apart, c.positions.size());

  // Sure matches join first, the strongest first; a group is as sure and of
  // the kind of the weakest match that joined two of its parts.
  std::ranges::stable_sort(matches, [](const Match& x, const Match& y) {
    return x.tier != y.tier ? x.tier < y.tier : x.kind < y.kind;
  });
  const std::size_t n = c.positions.size();
  Components components(n);
  std::vector<MatchKind> kindOf(n, MatchKind::sameText);
  std::vector<Tier> tierOf(n, Tier::sure);
  for (const Match& m : matches) {
    const std::size_t a = components.root(m.a);
    const std::size_t b = components.root(m.b);
    if (a == b || components.wouldJoinApart(a, b, apart)) continue;
    const std::size_t root = components.join(a, b);
    kindOf[root] = std::max({kindOf[a], kindOf[b], m.kind});
    tierOf[root] = std::max({tierOf[a], tierOf[b], m.tier});
  }

  // Only parts of two entries or more become groups (most entries stand alone).
  std::vector<std::size_t> sizeOf(n, 0);  // by root
  for (std::size_t i = 0; i < n; ++i) ++sizeOf[components.root(i)];
  constexpr std::size_t kNoGroup = SIZE_MAX;
  std::vector<std::size_t> groupOf(n, kNoGroup);  // by root
  std::vector<Group>& groups = out.groups;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t root = components.root(i);
    if (sizeOf[root] < 2) continue;
    if (groupOf[root] == kNoGroup) {
      groupOf[root] = groups.size();
      groups.push_back({kindOf[root], {}, tierOf[root]});
      groups.back().members.reserve(sizeOf[root]);
    }
    groups[groupOf[root]].members.push_back(c.positions[i]);
  }
  for (Group& g : groups)
    std::ranges::sort(g.members, {}, [&](std::size_t p) -> std::string_view { return entries[p].number; });
  std::ranges::sort(groups, [&](const Group& x, const Group& y) {
    if (x.tier != y.tier) return x.tier < y.tier;
    if (x.kind != y.kind) return x.kind < y.kind;
    if (x.members.size() != y.members.size()) return x.members.size() > y.members.size();
    return entries[x.members[0]].number < entries[y.members[0]].number;
  });
  return out;
}

}  // namespace palverin::suggest
