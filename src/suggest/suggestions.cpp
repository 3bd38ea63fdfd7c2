#include "suggest/suggestions.h"

#include <algorithm>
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

using KeyMap = std::unordered_map<std::string, std::vector<std::size_t>>;

// Every entry under its key joins the first entry that had the key.
void matchEqualKeys(const KeyMap& keys, MatchKind kind, std::vector<Match>& out) {
  for (const auto& [key, members] : keys)
    for (std::size_t i = 1; i < members.size(); ++i) out.push_back({kind, members[0], members[i]});
}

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
    c.words.push_back(entryWords(entry.text));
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
// meant to be, looked up among the word sets of the other entries: the words
// are compared by edit distance only within that block, never pair by pair.
void matchSlips(const Candidates& c, const KeyMap& wordSets, std::vector<Match>& out) {
  const Vocabulary vocabulary(c.words);
  for (std::size_t i = 0; i < c.words.size(); ++i) {
    const std::vector<std::string>& words = c.words[i];
    std::vector<std::pair<std::size_t, std::string>> fixes;
    for (std::size_t w = 0; w < words.size(); ++w)
      if (auto target = vocabulary.slipTarget(words[w], hasContextBeside(words, words[w])))
        fixes.emplace_back(w, std::string(*target));
    if (fixes.empty()) continue;
    auto lookUp = [&](const std::vector<std::string>& fixed) {
      const auto found = wordSets.find(wordSetKey(fixed));
      if (found == wordSets.end()) return;
      for (std::size_t j : found->second)
        if (j != i) out.push_back({MatchKind::slips, i, j});
    };
    std::vector<std::string> all = words;
    for (const auto& [w, target] : fixes) all[w] = target;
    lookUp(all);
    if (fixes.size() == 1) continue;
    for (const auto& [w, target] : fixes) {
      std::vector<std::string> one = words;
      one[w] = target;
      lookUp(one);
    }
  }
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
  KeyMap sameText, wordSets, letterPairs;
  for (std::size_t i = 0; i < c.words.size(); ++i) {
    sameText[sameTextKey(c.folded[i])].push_back(i);
    wordSets[wordSetKey(c.words[i])].push_back(i);
    letterPairs[letterPairsKey(c.words[i])].push_back(i);
  }
  std::vector<Match> matches;
  matchEqualKeys(sameText, MatchKind::sameText, matches);
  matchEqualKeys(wordSets, MatchKind::sameWords, matches);
  matchEqualKeys(letterPairs, MatchKind::sameLetters, matches);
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
