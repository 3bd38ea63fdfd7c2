#include "suggest/vocabulary.h"

#include <algorithm>
#include <bit>

#include "suggest/edit_distance.h"
#include "suggest/text_hash.h"

namespace palverin::suggest {
namespace {

constexpr std::size_t kEndLength = 3;
constexpr std::size_t kLongestWord = 64;  // eachFoldedWord cuts longer runs

// The hashes of a long word's blocks: a mark saying which kind, the first
// letter (a word two letters away keeps it), then the first three letters,
// the last three, or all of them sorted (swapped letters keep those:
// HRADWAER and HARDWARE share it though both ends differ).
template <class Visit>
void eachBlockHash(std::string_view word, Visit visit) {
  char key[kLongestWord + 2];
  auto block = [&](char kind, std::string_view letters, bool sorted) {
    key[0] = kind;
    key[1] = word.front();
    std::ranges::copy(letters, key + 2);
    if (sorted) std::sort(key + 2, key + 2 + letters.size());
    visit(textHash(std::string_view(key, letters.size() + 2)));
  };
  block('<', word.substr(0, kEndLength), false);
  block('>', word.substr(word.size() - kEndLength), false);
  block('=', word.substr(0, std::min(word.size(), kLongestWord)), true);
}

// Each form of `word` with one letter deleted, once each.
template <class Visit>
void eachDeletion(std::string_view word, Visit visit) {
  char variant[kLongestWord];
  if (word.empty() || word.size() > kLongestWord) return;
  std::ranges::copy(word.substr(1), variant);
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (i > 0) variant[i - 1] = word[i - 1];        // variant: word without word[i]
    if (i > 0 && word[i] == word[i - 1]) continue;  // the same variant again
    visit(std::string_view(variant, word.size() - 1));
  }
}

// Which letters a word holds, a bit each. An edit changes at most two bits, so
// words whose sets differ in more than 2 x d letters are more than d edits apart.
std::uint32_t letterSetOf(std::string_view word) {
  std::uint32_t set = 0;
  for (char c : word)
    if (c >= 'A' && c <= 'Z') set |= 1U << (c - 'A');
  return set;
}

// The first eight bytes, the first one highest, zeros after a shorter word.
std::uint64_t headNumber(std::string_view word) {
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < sizeof number; ++i)
    number = number << 8 | (i < word.size() ? static_cast<unsigned char>(word[i]) : 0U);
  return number;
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
  mostFrequent_ = counts_.empty() ? 0 : std::ranges::max(counts_);
  deletions_.seal();
  blocks_.seal();
  sortByWord(sorted_);
}

// Ids in the order of their words: by the first eight letters read as one
// number (the letters' order, a shorter word first), then by the rest.
void Vocabulary::sortByWord(std::vector<int>& ids) const {
  std::vector<std::pair<std::uint64_t, int>> keyed;
  keyed.reserve(ids.size());
  for (int id : ids) keyed.emplace_back(headNumber(words_[static_cast<std::size_t>(id)]), id);
  std::ranges::sort(keyed, [this](const auto& x, const auto& y) {
    if (x.first != y.first) return x.first < y.first;
    return words_[static_cast<std::size_t>(x.second)] < words_[static_cast<std::size_t>(y.second)];
  });
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = keyed[i].second;
}

void Vocabulary::indexWord(int id) {
  const std::string& word = words_[static_cast<std::size_t>(id)];
  if (counts_[static_cast<std::size_t>(id)] == 0 || !isLetterWord(word) || word.size() < kShortestSlipWord) return;
  sorted_.push_back(id);
  deletions_.add(textHash(word), id);
  eachDeletion(word, [&](std::string_view variant) { deletions_.add(textHash(variant), id); });
  // Only a word found more than once is ever taken for one two letters away.
  if (word.size() >= kShortestDoubleSlip && counts_[static_cast<std::size_t>(id)] >= 2)
    eachBlockHash(word, [&](std::uint64_t hash) { blocks_.add(hash, id); });
}

void Vocabulary::oneAway(std::string_view word, std::vector<Candidate>& out) const {
  if (word.size() < kShortestSlipWord - 1) return;
  auto look = [&](std::string_view key) {
    deletions_.each(textHash(key), [&](int id) {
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

void Vocabulary::twoAway(std::string_view word, int leastCount, std::vector<Candidate>& out, Search& search) const {
  if (word.size() < kShortestDoubleSlip) return;
  // Two slips and the first letter among them is more often another name.
  const std::uint32_t letters = letterSetOf(word);
  std::vector<std::uint32_t>& seen = search.seen_;
  const std::uint32_t stamp = ++search.stamp_;  // a word in two or three of its blocks is measured once
  eachBlockHash(word, [&](std::uint64_t hash) {
    blocks_.each(hash, [&](int id) {
      const auto at = static_cast<std::size_t>(id);
      if (seen[at] == stamp) return;
      seen[at] = stamp;
      const std::string& other = words_[at];
      if (counts_[at] >= leastCount && other.front() == word.front() &&
          std::popcount(letters ^ letterSets_[at]) <= 4 && editDistance(word, other, 2) == 2)
        out.push_back({id});
    });
  });
}

Vocabulary::Search::Search(const Vocabulary& vocabulary)
    : vocabulary_(vocabulary), answers_(vocabulary.words_.size()), seen_(vocabulary.words_.size(), 0) {}

std::span<const int> Vocabulary::Search::slipTargets(int word, bool hasContext) {
  Answer& answer = answers_[static_cast<std::size_t>(word)];
  if (!answer.known) {
    answer.targets = vocabulary_.searchTargets(word, *this);
    answer.known = true;
  }
  // The words found once stand last; without context they do not count.
  const std::span<const int> all = answer.targets;
  if (hasContext) return all;
  const auto once =
      std::ranges::find_if(all, [this](int id) { return vocabulary_.counts_[static_cast<std::size_t>(id)] < 2; });
  return all.first(static_cast<std::size_t>(once - all.begin()));
}

std::vector<int> Vocabulary::searchTargets(int id, Search& scratch) const {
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
  std::vector<Candidate>& found = scratch.found_;
  found.clear();
  auto search = [&](auto how, auto keep) {
    std::vector<Candidate>& more = scratch.more_;
    more.clear();
    how(more);
    for (const Candidate& c : more)
      if (keep(countOf(c)) && std::ranges::find(found, c.id, &Candidate::id) == found.end()) found.push_back(c);
  };
  search([&](auto& out) { oneAway(word, out); }, slipBeside);
  search([&](auto& out) { shortenedFrom(word, out); }, shorteningOf);
  // Two letters away only when nothing nearer will do.
  const int leastForTwo = own == 1 ? 2 : own * kSlipRatio;
  if (found.empty() && leastForTwo <= mostFrequent_)
    search([&](auto& out) { twoAway(word, leastForTwo, out, scratch); }, [&](int other) { return slipBeside(other); });
  // Words found more than once first, the most frequent first; words found
  // once (taken only with context) last.
  // (An insertion sort: a word has a few candidates, and it keeps ties in order.)
  for (std::size_t i = 1; i < found.size(); ++i)
    for (std::size_t j = i; j > 0 && countOf(found[j - 1]) < countOf(found[j]); --j) std::swap(found[j - 1], found[j]);
  if (found.size() > kMostTargets) found.resize(kMostTargets);
  std::vector<int> targets;
  targets.reserve(found.size());
  for (const Candidate& c : found) targets.push_back(c.id);
  return targets;
}

}  // namespace palverin::suggest
