#include "suggest/suggestions.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "suggest/entry_words.h"
#include "suggest/fingerprints.h"
#include "suggest/vocabulary.h"

namespace palverin::suggest {
namespace {

struct Match {
  MatchKind kind;
  std::size_t a;
  std::size_t b;
};

// Entries under one kind of key, sorted so that equal keys stand together.
class KeyIndex {
 public:
  explicit KeyIndex(std::vector<std::string> keys) : keys_(std::move(keys)) {
    order_.reserve(keys_.size());
    for (std::size_t i = 0; i < keys_.size(); ++i) order_.push_back({hashOf(keys_[i]), i});
    std::ranges::sort(order_);
  }

  // Every entry joins the first entry that has its key.
  void matchEqual(MatchKind kind, std::vector<Match>& out) const {
    for (std::size_t at = 0; at < order_.size();) {
      std::size_t end = at + 1;
      while (end < order_.size() && order_[end].first == order_[at].first) ++end;
      for (std::size_t i = at; i < end; ++i) {
        const std::size_t entry = order_[i].second;
        // The first entry before it with the very same key, if any.
        for (std::size_t j = at; j < i; ++j)
          if (keys_[order_[j].second] == keys_[entry]) {
            out.push_back({kind, order_[j].second, entry});
            break;
          }
      }
      at = end;
    }
  }

  template <class Visit>
  void eachWithKey(const std::string& key, Visit visit) const {
    const std::uint64_t hash = hashOf(key);
    auto at = std::ranges::lower_bound(order_, hash, {}, &Keyed::first);
    for (; at != order_.end() && at->first == hash; ++at)
      if (keys_[at->second] == key) visit(at->second);
  }

 private:
  using Keyed = std::pair<std::uint64_t, std::size_t>;
  static std::uint64_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

  std::vector<std::string> keys_;
  std::vector<Keyed> order_;
};

// The entries matching takes part in (positions in the index) and their words.
struct Candidates {
  std::vector<std::size_t> positions;
  std::vector<std::vector<std::string>> folded;
  std::vector<std::vector<std::string>> words;
};

Candidates candidatesOf(const std::vector<IndexEntry>& entries,
                        const std::function<bool(std::string_view)>& usable) {
  Candidates c;
  std::unordered_set<std::string_view> numbers;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const IndexEntry& entry = entries[i];
    if (!numbers.insert(entry.number).second) continue;  // a merge blanks only the first
    if (isBlanked(entry) || !usable(entry.number)) continue;
    std::vector<std::string> folded = foldedWords(entry.text);
    if (folded.empty()) continue;  // punctuation only: nothing to go by
    c.positions.push_back(i);
    c.words.push_back(tableWords(folded));
    c.folded.push_back(std::move(folded));
  }
  return c;
}

bool hasContextBeside(const std::vector<std::string>& words, const std::string& word) {
  return std::ranges::any_of(words, [&](const std::string& other) {
    return other != word && other.size() >= kShortestContextWord && !isNumberWord(other);
  });
}

// Each entry with rare words read as the common words they were probably
// meant to be, then looked up among the word sets of the entries as they
// stand and as they read the same way: the words are compared by edit
// distance only within the blocks of the vocabulary, never entry by entry.
// The words are taken before the word table, so that a slip in a company
// form (COMMPANY, LIMIITED) is read as the company form and left out.
void matchSlips(const Candidates& c, const KeyIndex& wordSets, std::vector<Match>& out) {
  const Vocabulary vocabulary(c.folded);
  std::vector<std::string> readAs;
  readAs.reserve(c.words.size());
  for (std::size_t i = 0; i < c.words.size(); ++i) {
    const std::vector<std::string>& words = c.folded[i];
    std::vector<std::pair<std::size_t, std::string>> fixes;
    for (std::size_t w = 0; w < words.size(); ++w)
      if (auto target = vocabulary.slipTarget(words[w], hasContextBeside(c.words[i], words[w])))
        fixes.emplace_back(w, std::string(*target));
    auto lookUp = [&](const std::vector<std::string>& fixed) {
      std::string key = wordSetKey(tableWords(fixed));
      wordSets.eachWithKey(key, [&](std::size_t j) {
        if (j != i) out.push_back({MatchKind::slips, i, j});
      });
      return key;
    };
    std::vector<std::string> all = words;
    for (const auto& [w, target] : fixes) all[w] = target;
    readAs.push_back(fixes.empty() ? wordSetKey(c.words[i]) : lookUp(all));
    if (fixes.size() < 2) continue;
    for (const auto& [w, target] : fixes) {
      std::vector<std::string> one = words;
      one[w] = target;
      (void)lookUp(one);
    }
  }
  // Two entries with slips of their own that read the same way.
  KeyIndex(std::move(readAs)).matchEqual(MatchKind::slips, out);
}

class Components {
 public:
  explicit Components(std::size_t size) : parent_(size) { std::iota(parent_.begin(), parent_.end(), 0); }
  std::size_t root(std::size_t x) {
    while (parent_[x] != x) x = parent_[x] = parent_[parent_[x]];
    return x;
  }
  bool join(std::size_t a, std::size_t b) {
    a = root(a);
    b = root(b);
    if (a == b) return false;
    parent_[std::max(a, b)] = std::min(a, b);
    return true;
  }

 private:
  std::vector<std::size_t> parent_;
};

}  // namespace

std::vector<Group> suggestGroups(const std::vector<IndexEntry>& entries,
                                 const std::function<bool(std::string_view)>& usable) {
  const Candidates c = candidatesOf(entries, usable);
  auto keysBy = [&](auto key, const std::vector<std::vector<std::string>>& words) {
    std::vector<std::string> keys;
    keys.reserve(words.size());
    for (const auto& w : words) keys.push_back(key(w));
    return KeyIndex(std::move(keys));
  };
  const KeyIndex wordSets = keysBy(wordSetKey, c.words);
  std::vector<Match> matches;
  keysBy(sameTextKey, c.folded).matchEqual(MatchKind::sameText, matches);
  wordSets.matchEqual(MatchKind::sameWords, matches);
  keysBy(letterPairsKey, c.words).matchEqual(MatchKind::sameLetters, matches);
  matchSlips(c, wordSets, matches);

  // Strongest matches join first; a group's kind is that of the last match
  // that joined two of its parts.
  std::ranges::stable_sort(matches, {}, &Match::kind);
  Components components(c.words.size());
  std::vector<MatchKind> kindOf(c.words.size(), MatchKind::sameText);
  for (const Match& m : matches) {
    const MatchKind a = kindOf[components.root(m.a)];
    const MatchKind b = kindOf[components.root(m.b)];
    if (components.join(m.a, m.b)) kindOf[components.root(m.a)] = std::max({a, b, m.kind});
  }

  std::unordered_map<std::size_t, std::size_t> groupOf;
  std::vector<Group> groups;
  for (std::size_t i = 0; i < c.words.size(); ++i) {
    const std::size_t root = components.root(i);
    auto [at, added] = groupOf.try_emplace(root, groups.size());
    if (added) groups.push_back({kindOf[root], {}});
    groups[at->second].members.push_back(c.positions[i]);
  }
  std::erase_if(groups, [](const Group& g) { return g.members.size() < 2; });
  for (Group& g : groups)
    std::ranges::sort(g.members, {}, [&](std::size_t p) -> std::string_view { return entries[p].number; });
  std::ranges::sort(groups, [&](const Group& x, const Group& y) {
    if (x.kind != y.kind) return x.kind < y.kind;
    if (x.members.size() != y.members.size()) return x.members.size() > y.members.size();
    return entries[x.members[0]].number < entries[y.members[0]].number;
  });
  return groups;
}

}  // namespace palverin::suggest
