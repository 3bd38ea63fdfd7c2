#include "suggest/suggestions.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <iterator>
#include <numeric>
#include <optional>
#include <span>

#include "suggest/candidate_pairs.h"
#include "suggest/candidates.h"
#include "suggest/in_parallel.h"
#include "suggest/keyers.h"
#include "suggest/slip_readings.h"
#include "suggest/word_agreement.h"
#include "suggest/word_ids.h"

namespace palverin::suggest {
namespace {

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

// What a pair must score to be sure: kSureScore; or, for texts too short to
// reach it whose words all agree, equal or slipped (no initial, no short
// form, nothing missing), what the shorter of the two scores against itself.
class SureScores {
 public:
  SureScores(const Candidates& c, const WordFacts& words, const MatchWeights& weights) : reach_(c.words.size()) {
    for (std::size_t i = 0; i < reach_.size(); ++i)
      for (WordId id : c.words[i]) reach_[i] += weights.bits[static_cast<std::size_t>(equalAgreementOf(words, id))];
  }
  [[nodiscard]] bool holds(const Comparison& k, double score, std::size_t a, std::size_t b) const {
    if (k.keptApart || k.checkAtMost) return false;
    if (score >= kSureScore) return true;
    auto none = [&](Agreement way) { return k.counts[static_cast<std::size_t>(way)] == 0; };
    const bool wordForWord = none(Agreement::shortened) && none(Agreement::initial) && none(Agreement::cut) &&
                             none(Agreement::absent);
    return wordForWord && score >= std::max(kCheckScore, std::min(reach_[a], reach_[b]));
  }

 private:
  std::vector<double> reach_;  // by candidate
};

// A text of two words or more that the other holds whole, one of its words
// rare or uncommon in the index and none an initial: what the other adds is
// missing from it, and it names few accounts. To be checked, whatever the
// weights make of the missing words.
bool rareWithin(const Comparison& k, const Candidates& c, std::size_t a, std::size_t b) {
  auto n = [&](Agreement way) { return k.counts[static_cast<std::size_t>(way)]; };
  if (!k.oneSided || k.keptApart || n(Agreement::initial) > 0) return false;
  if (n(Agreement::equalRare) + n(Agreement::equalUncommon) == 0) return false;
  return std::min(c.words[a].size(), c.words[b].size()) >= 2;
}

// The candidate pairs of the blocks compared, the weights of their ways of
// agreeing estimated from them all, and the pairs that score high enough
// and break no hard rule matched.
void matchScored(const Candidates& c, const WordFacts& words, std::vector<Match>& matches, Suggestions& facts,
                 KeptApart& apart) {
  const std::vector<EntryPair> pairs = candidatePairs(c.blockSets, words);
  std::vector<Comparison> comparisons(pairs.size());
  inParallel(kComparingThreads, [&](std::size_t part) {
    const PartBounds bounds = partOf(pairs.size(), kComparingThreads, part);
    for (std::size_t p = bounds.from; p < bounds.to; ++p)
      comparisons[p] = compareTexts(words, comparedText(c, pairs[p].first), comparedText(c, pairs[p].second));
  });
  std::vector<AgreementCounts> counts;
  counts.reserve(comparisons.size());
  for (const Comparison& k : comparisons) counts.push_back(k.counts);
  facts.weights = estimateWeights(counts);
  facts.candidatePairs = pairs.size();
  const SureScores sure(c, words, facts.weights);
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    if (comparisons[p].keptApart) {
      apart.add(pairs[p].first, pairs[p].second);
      continue;
    }
    const double score = facts.weights.score(comparisons[p].counts);
    if (score >= kCheckScore || rareWithin(comparisons[p], c, pairs[p].first, pairs[p].second))
      matches.push_back({MatchKind::scored, pairs[p].first, pairs[p].second,
                         sure.holds(comparisons[p], score, pairs[p].first, pairs[p].second) ? Tier::sure : Tier::check,
                         score});
  }
}

bool isGuess(const Match& m) { return m.kind == MatchKind::slips || m.kind == MatchKind::scored; }

// Whether entry `x` is the better spelling of what it shares with `y`: each
// word that differs is an equal word's slip, and x's is in more entries
// (CHLOE beside CLOE), none an initial of x's.
bool betterSpelt(const Candidates& c, const WordFacts& words, std::size_t x, std::size_t y) {
  const ComparedText a = comparedText(c, x);
  const ComparedText b = comparedText(c, y);
  const Explanation e = explainTexts(words, a, b);
  bool any = false;
  for (const WordPairing& w : e.words) {
    if (w.how <= Agreement::equalNumber) continue;
    if (w.how != Agreement::oneSlip && w.how != Agreement::twoSlips) return false;
    if (words.entries(a.words[w.a]) <= words.entries(b.words[w.b])) return false;
    any = true;
  }
  return any;
}

// An entry that a guess joins to two entries kept apart from each other
// could be either's: it joins neither by a guess (J SMITH beside JOHN SMITH
// and JANE SMITH, HANSIN beside HANSON and HANSEN) unless it is the better
// spelling of both (CHLOE beside CLOE and CHLEO): then it joins the better
// pair, and the other cannot follow into the group.
void dropAmbiguousGuesses(std::vector<Match>& matches, const KeptApart& apart, const Candidates& c,
                          const WordFacts& words) {
  const std::size_t entries = c.positions.size();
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
        if (apart.contains(guessed[x][i], guessed[x][j]) && !(betterSpelt(c, words, x, guessed[x][i]) &&
                                                               betterSpelt(c, words, x, guessed[x][j]))) {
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
  [[nodiscard]] std::size_t sizeOf(std::size_t root) const { return size_[root]; }
  // Whether `test` holds for some member of root `a`'s part and one of `b`'s.
  template <class Test>
  [[nodiscard]] bool anyPair(std::size_t a, std::size_t b, Test test) const {
    std::size_t x = a;
    do {
      std::size_t y = b;
      do {
        if (test(x, y)) return true;
        y = next_[y];
      } while (y != b);
      x = next_[x];
    } while (x != a);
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

// The scored pairs (compared on several threads) are found on a thread of
// their own while the other keyers' matches are found here; the slips come
// from `slipping`.
// `words` is filled by the scoring before it scores, which is what takes
// longest: it starts first.
std::vector<Match> allMatches(const Candidates& c, const WordIds& ids, std::optional<WordFacts>& words,
                              Suggestions& facts, KeptApart& apart) {
  const std::size_t n = c.positions.size();
  auto scoring = std::async([&] {
    words.emplace(ids, entryCounts(ids, c.words));
    std::vector<Match> scored;
    matchScored(c, *words, scored, facts, apart);
    return scored;
  });
  auto textOf = [&](std::size_t i) { return keyedText(c, ids, i); };
  const Keyer& wordSet = *keyerFor(MatchKind::sameWords);
  std::vector<std::uint64_t> keys(n);
  for (std::size_t i = 0; i < n; ++i) keys[i] = wordSet.key(textOf(i));
  const KeyIndex wordSets(keys);  // the slips are looked up in it
  auto slipping = std::async([&] { return slipMatches(c, ids, wordSets); });
  std::vector<Match> matches;
  for (const Keyer& keyer : keyers()) {
    if (keyer.kind == MatchKind::slips) continue;  // slipMatches
    if (keyer.kind == MatchKind::sameWords)
      wordSets.matchEqual(keyer.kind, [&](std::size_t a, std::size_t b) { return keyer.same(textOf(a), textOf(b)); },
                          matches);
    else
      matchKeyer(keyer, n, textOf, matches);
  }
  std::ranges::move(scoring.get(), std::back_inserter(matches));
  // A slip the vocabulary found is as sure as its pair's score says, and to
  // be checked at worst.
  const SureScores sure(c, *words, facts.weights);
  for (Match& m : slipping.get()) {
    const Comparison k = compareTexts(*words, comparedText(c, m.a), comparedText(c, m.b));
    m.score = facts.weights.score(k.counts);
    m.tier = sure.holds(k, m.score, m.a, m.b) ? Tier::sure : Tier::check;
    matches.push_back(m);
  }
  return matches;
}

// What a link rests on: its score and the words that did not agree exactly.
Link linkOf(const Candidates& c, const WordFacts& words, const MatchWeights& weights, const Match& m) {
  const ComparedText a = comparedText(c, m.a);
  const ComparedText b = comparedText(c, m.b);
  const Explanation e = explainTexts(words, a, b);
  Link link{c.positions[m.a], c.positions[m.b], m.kind, weights.score(e.comparison.counts), {}};
  auto spelt = [&](std::span<const WordId> text, std::uint8_t at, std::uint8_t count) {
    if (at == WordPairing::kNoWord) return std::string();
    std::string out(words.spelling(text[at]));
    for (std::uint8_t k = 1; k < count; ++k) (out += ' ') += words.spelling(text[at + k]);
    return out;
  };
  // Neighbouring words missing from one side read as one run (+4 MILL LANE).
  std::size_t runEnd = WordPairing::kNoWord;
  bool runOnA = false;
  for (const WordPairing& w : e.words) {
    if (w.how <= Agreement::equalNumber) continue;
    const bool onA = w.b == WordPairing::kNoWord;
    const std::uint8_t at = onA ? w.a : w.b;
    if (w.how == Agreement::absent && !link.words.empty() && link.words.back().how == Agreement::absent &&
        runOnA == onA && at == runEnd) {
      std::string& run = onA ? link.words.back().a : link.words.back().b;
      (run += ' ') += words.spelling((onA ? a.words : b.words)[at]);
      runEnd = at + 1U;
      continue;
    }
    const bool split = w.count == 2;
    link.words.push_back({spelt(a.words, w.a, split && w.splitOnA ? 2 : 1),
                          spelt(b.words, w.b, split && !w.splitOnA ? 2 : 1), w.how});
    runOnA = onA;
    runEnd = at + 1U;
  }
  return link;
}

// Joins parts of entries by the matches, best first, never putting two
// entries kept apart into one group: neither two that a candidate pair found
// apart, nor any two of the parts' members compared now.
class Grouping {
 public:
  Grouping(const Candidates& c, const WordFacts& words, const KeptApart& apart)
      : c_(c), words_(words), apart_(apart), components_(c.positions.size()) {}

  void join(const Match& m) {
    const std::size_t a = components_.root(m.a);
    const std::size_t b = components_.root(m.b);
    if (a == b || components_.wouldJoinApart(a, b, apart_) || membersApart(a, b, isGuess(m))) return;
    components_.join(a, b);
    joins_.push_back(m);
  }
  [[nodiscard]] Components& components() { return components_; }
  [[nodiscard]] const std::vector<Match>& joins() const { return joins_; }

 private:
  // Past this many pairs of members a join by a guess is refused unchecked;
  // one by equal texts is taken on trust.
  static constexpr std::size_t kMostMemberPairs = 4096;

  bool membersApart(std::size_t a, std::size_t b, bool guess) {
    if (components_.sizeOf(a) * components_.sizeOf(b) > kMostMemberPairs) return guess;
    return components_.anyPair(a, b, [&](std::size_t x, std::size_t y) {
      return compareTexts(words_, comparedText(c_, x), comparedText(c_, y)).keptApart;
    });
  }

  const Candidates& c_;
  const WordFacts& words_;
  const KeptApart& apart_;
  Components components_;
  std::vector<Match> joins_;
};

}  // namespace

std::vector<Group> suggestGroups(const std::vector<IndexEntry>& entries, UsableNumber usable) {
  return suggest(entries, usable).groups;
}

Suggestions suggest(const std::vector<IndexEntry>& entries, UsableNumber usable) {
  WordIds ids;
  Suggestions out{{}, {}, 0};
  const Candidates c = candidatesOf(entries, usable, ids);
  const std::size_t n = c.positions.size();
  std::optional<WordFacts> found;
  KeptApart apart;
  std::vector<Match> matches = allMatches(c, ids, found, out, apart);
  const WordFacts& words = *found;
  apart.seal(n);
  dropAmbiguousGuesses(matches, apart, c, words);

  // Sure matches join first, the strongest kind first and the best-scored
  // pairs of a kind first; a group is as sure and of the kind of the weakest
  // match that joined two of its parts.
  std::ranges::stable_sort(matches, [](const Match& x, const Match& y) {
    if (x.tier != y.tier) return x.tier < y.tier;
    if (x.kind != y.kind) return x.kind < y.kind;
    return x.score > y.score;
  });
  Grouping grouping(c, words, apart);
  for (const Match& m : matches) grouping.join(m);
  Components& components = grouping.components();
  std::vector<MatchKind> kindOf(n, MatchKind::sameText);  // by root
  std::vector<Tier> tierOf(n, Tier::sure);
  for (const Match& m : grouping.joins()) {
    const std::size_t root = components.root(m.a);
    kindOf[root] = std::max(kindOf[root], m.kind);
    tierOf[root] = std::max(tierOf[root], m.tier);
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
      groups.push_back({kindOf[root], {}, tierOf[root], {}});
      groups.back().members.reserve(sizeOf[root]);
    }
    groups[groupOf[root]].members.push_back(c.positions[i]);
  }
  // What each link rests on, worked out on several threads: each stands alone.
  const std::vector<Match>& joins = grouping.joins();
  std::vector<Link> links(joins.size());
  inParallel(kComparingThreads, [&](std::size_t part) {
    const PartBounds bounds = partOf(joins.size(), kComparingThreads, part);
    for (std::size_t j = bounds.from; j < bounds.to; ++j) links[j] = linkOf(c, words, out.weights, joins[j]);
  });
  for (std::size_t j = 0; j < joins.size(); ++j)
    groups[groupOf[components.root(joins[j].a)]].links.push_back(std::move(links[j]));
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
