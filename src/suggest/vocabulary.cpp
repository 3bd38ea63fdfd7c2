#include "suggest/vocabulary.h"

#include <algorithm>
#include <bit>

#include "suggest/edit_distance.h"

namespace palverin::suggest {
namespace {

constexpr std::size_t kEndLength = 3;

// A block key: a mark saying which kind, then its letters.
std::string blockKey(char kind, std::string_view letters) {
  std::string key(1, kind);
  key.append(letters);
  return key;
}
std::string headOf(std::string_view word) { return blockKey('<', word.substr(0, kEndLength)); }
std::string tailOf(std::string_view word) { return blockKey('>', word.substr(word.size() - kEndLength)); }
// Swapped letters keep them: HRADWAER and HARDWARE share it though both ends differ.
std::string lettersOf(std::string_view word) {
  std::string letters = blockKey('=', word);
  std::ranges::sort(letters.begin() + 1, letters.end());
  return letters;
}

template <class Visit>
void eachDeletion(std::string_view word, Visit visit) {
  std::string variant;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (i > 0 && word[i] == word[i - 1]) continue;  // the same variant again
    variant.assign(word.substr(0, i));
    variant.append(word.substr(i + 1));
    visit(std::string_view(variant));
  }
}

std::uint64_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

// Which letters a word holds, a bit each. An edit changes at most two bits, so
// words whose sets differ in more than 2 x d letters are more than d edits apart.
std::uint32_t letterSetOf(std::string_view word) {
  std::uint32_t set = 0;
  for (char c : word)
    if (c >= 'A' && c <= 'Z') set |= 1U << (c - 'A');
  return set;
}

}  // namespace

bool isLetterWord(std::string_view word) {
  return !word.empty() && std::ranges::all_of(word, [](char c) { return c >= 'A' && c <= 'Z'; });
}

Vocabulary::Vocabulary(const std::vector<std::string>& words, std::vector<int> counts)
    : words_(words), counts_(std::move(counts)) {
  letterSets_.reserve(words_.size());
  deletions_.reserve(words_.size() * 9);  // a word and about eight deletions
  for (const std::string& word : words_) letterSets_.push_back(letterSetOf(word));
  for (int id = 0; id < static_cast<int>(words_.size()); ++id) indexWord(id);
  answers_.assign(words_.size(), {});
  mostFrequent_ = counts_.empty() ? 0 : std::ranges::max(counts_);
  deletions_.seal();
  blocks_.seal();
  std::ranges::sort(sorted_, {}, [this](int id) -> std::string_view { return words_[static_cast<std::size_t>(id)]; });
}

void Vocabulary::indexWord(int id) {
  const std::string& word = words_[static_cast<std::size_t>(id)];
  if (counts_[static_cast<std::size_t>(id)] == 0 || !isLetterWord(word) || word.size() < kShortestSlipWord) return;
  sorted_.push_back(id);
  deletions_.add(hashOf(word), id);
  eachDeletion(word, [&](std::string_view variant) { deletions_.add(hashOf(variant), id); });
  // Only a word found more than once is ever taken for one two letters away.
  if (word.size() >= kShortestDoubleSlip && counts_[static_cast<std::size_t>(id)] >= 2)
    for (const std::string& key : {headOf(word), tailOf(word), lettersOf(word)}) blocks_.add(hashOf(key), id);
}

template <class Visit>
void Vocabulary::eachWith(const HashRuns& index, std::string_view key, Visit visit) {
  index.each(hashOf(key), visit);
}

void Vocabulary::oneAway(std::string_view word, std::vector<Candidate>& out) const {
  if (word.size() < kShortestSlipWord - 1) return;
  auto look = [&](std::string_view key) {
    eachWith(deletions_, key, [&](int id) {
      const std::string& other = words_[static_cast<std::size_t>(id)];
      if (std::max(other.size(), word.size()) >= kShortestSlipWord && oneEditApart(word, other))
        out.push_back({id});
    });
  };
  look(word);
  eachDeletion(word, look);
}

void Vocabulary::shortenedFrom(std::string_view word, std::vector<Candidate>& out) const {
  if (word.size() < kShortestShortening) return;
  auto first = std::ranges::lower_bound(sorted_, word, {}, [this](int id) -> std::string_view {
    return words_[static_cast<std::size_t>(id)];
  });
  for (; first != sorted_.end(); ++first) {
    const std::string& longer = words_[static_cast<std::size_t>(*first)];
    if (!longer.starts_with(word)) break;
    if (longer.size() >= word.size() + 2) out.push_back({*first});
  }
}

void Vocabulary::twoAway(std::string_view word, int leastCount, std::vector<Candidate>& out) const {
  if (word.size() < kShortestDoubleSlip) return;
  // Two slips and the first letter among them is more often another name.
  const std::uint32_t letters = letterSetOf(word);
  for (const std::string& key : {headOf(word), tailOf(word), lettersOf(word)})
    eachWith(blocks_, key, [&](int id) {
      const std::string& other = words_[static_cast<std::size_t>(id)];
      if (counts_[static_cast<std::size_t>(id)] >= leastCount && other.front() == word.front() &&
          std::popcount(letters ^ letterSets_[static_cast<std::size_t>(id)]) <= 4 && editDistance(word, other, 2) == 2)
        out.push_back({id});
    });
}

std::span<const int> Vocabulary::slipTargets(int word, bool hasContext) const {
  Answer& answer = answers_[static_cast<std::size_t>(word)];
  if (!answer.known) {
    answer.targets = searchTargets(word);
    answer.known = true;
  }
  // The words found once stand last; without context they do not count.
  const std::span<const int> all = answer.targets;
  if (hasContext) return all;
  const auto once = std::ranges::find_if(all, [this](int id) { return counts_[static_cast<std::size_t>(id)] < 2; });
  return all.first(static_cast<std::size_t>(once - all.begin()));
}

std::vector<int> Vocabulary::searchTargets(int id) const {
  const std::string_view word = words_[static_cast<std::size_t>(id)];
  const int own = counts_[static_cast<std::size_t>(id)];
  if (own == 0 || !isLetterWord(word) || word.size() + 1 < kShortestSlipWord) return {};
  // No word is frequent enough beside a word this frequent.
  if (own > 1 && own * kShorteningRatio > mostFrequent_) return {};
  auto countOf = [this](const Candidate& c) { return counts_[static_cast<std::size_t>(c.id)]; };
  // A slip is rare beside the word it was meant to be: found once, or far
  // less often. (A word found once beside one found once is kept here;
  // slipTargets drops it where the entry has no other words to go by.)
  auto slipBeside = [&](int other) { return own == 1 || own * kSlipRatio <= other; };
  auto shorteningOf = [&](int other) { return own == 1 || own * kShorteningRatio <= other; };
  std::vector<Candidate> found;
  auto search = [&](auto how, auto keep) {
    std::vector<Candidate> more;
    how(more);
    for (const Candidate& c : more)
      if (keep(countOf(c)) && std::ranges::find(found, c.id, &Candidate::id) == found.end()) found.push_back(c);
  };
  search([&](auto& out) { oneAway(word, out); }, slipBeside);
  search([&](auto& out) { shortenedFrom(word, out); }, shorteningOf);
  // Two letters away only when nothing nearer will do.
  const int leastForTwo = own == 1 ? 2 : own * kSlipRatio;
  if (found.empty() && leastForTwo <= mostFrequent_)
    search([&](auto& out) { twoAway(word, leastForTwo, out); }, [&](int other) { return slipBeside(other); });
  // Words found more than once first, the most frequent first; words found
  // once (taken only with context) last.
  std::ranges::stable_sort(found, std::ranges::greater{}, countOf);
  if (found.size() > kMostTargets) found.resize(kMostTargets);
  std::vector<int> targets;
  for (const Candidate& c : found) targets.push_back(c.id);
  return targets;
}

}  // namespace palverin::suggest
