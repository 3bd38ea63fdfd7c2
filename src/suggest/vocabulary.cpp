#include "suggest/vocabulary.h"

#include <algorithm>
#include <unordered_set>

#include "suggest/edit_distance.h"

namespace palverin::suggest {
namespace {

constexpr std::size_t kEndLength = 3;

std::string headOf(std::string_view word) { return "<" + std::string(word.substr(0, kEndLength)); }
std::string tailOf(std::string_view word) {
  return ">" + std::string(word.substr(word.size() - kEndLength));
}
// Swapped letters keep them: HRADWAER and HARDWARE share it though both ends differ.
std::string lettersOf(std::string_view word) {
  std::string letters(word);
  std::ranges::sort(letters);
  return "=" + letters;
}

template <class Visit>
void eachDeletion(std::string_view word, Visit visit) {
  std::string variant;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (i > 0 && word[i] == word[i - 1]) continue;  // the same variant again
    variant.assign(word.substr(0, i));
    variant.append(word.substr(i + 1));
    visit(variant);
  }
}

}  // namespace

bool isLetterWord(std::string_view word) {
  return !word.empty() && std::ranges::all_of(word, [](char c) { return c >= 'A' && c <= 'Z'; });
}

Vocabulary::Vocabulary(const std::vector<std::vector<std::string>>& entries) {
  std::unordered_set<std::string_view> seen;
  for (const auto& words : entries) {
    seen.clear();
    for (const std::string& word : words) {
      if (!seen.insert(word).second) continue;
      auto [at, added] = ids_.try_emplace(word, static_cast<int>(words_.size()));
      if (added) {
        words_.push_back(word);
        counts_.push_back(0);
      }
      ++counts_[static_cast<std::size_t>(at->second)];
    }
  }
  for (int id = 0; id < static_cast<int>(words_.size()); ++id) indexWord(id);
  std::ranges::sort(sorted_, {}, [this](int id) -> std::string_view { return words_[static_cast<std::size_t>(id)]; });
}

void Vocabulary::indexWord(int id) {
  const std::string& word = words_[static_cast<std::size_t>(id)];
  if (!isLetterWord(word) || word.size() < kShortestSlipWord) return;
  sorted_.push_back(id);
  deletions_[word].push_back(id);
  eachDeletion(word, [&](const std::string& variant) { deletions_[variant].push_back(id); });
  if (word.size() >= kShortestDoubleSlip) {
    ends_[headOf(word)].push_back(id);
    ends_[tailOf(word)].push_back(id);
    ends_[lettersOf(word)].push_back(id);
  }
}

int Vocabulary::count(std::string_view word) const {
  const auto found = ids_.find(std::string(word));
  return found == ids_.end() ? 0 : counts_[static_cast<std::size_t>(found->second)];
}

void Vocabulary::oneAway(std::string_view word, std::vector<Candidate>& out) const {
  auto look = [&](const std::string& key) {
    const auto found = deletions_.find(key);
    if (found == deletions_.end()) return;
    for (int id : found->second)
      if (editDistance(word, words_[static_cast<std::size_t>(id)], 1) == 1) out.push_back({id});
  };
  look(std::string(word));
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

void Vocabulary::twoAway(std::string_view word, std::vector<Candidate>& out) const {
  if (word.size() < kShortestDoubleSlip) return;
  for (const std::string& key : {headOf(word), tailOf(word), lettersOf(word)}) {
    const auto found = ends_.find(key);
    if (found == ends_.end()) continue;
    for (int id : found->second)
      if (editDistance(word, words_[static_cast<std::size_t>(id)], 2) == 2) out.push_back({id});
  }
}

std::optional<std::string_view> Vocabulary::slipTarget(std::string_view word, bool hasContext) const {
  if (count(word) != 1 || !isLetterWord(word) || word.size() < kShortestSlipWord) return std::nullopt;
  std::vector<Candidate> found;
  oneAway(word, found);
  if (found.empty()) shortenedFrom(word, found);
  if (found.empty()) twoAway(word, found);
  // Both words found once: only with other words in the entry to go by.
  const int leastCount = hasContext ? 1 : 2;
  std::erase_if(found, [&](const Candidate& c) { return counts_[static_cast<std::size_t>(c.id)] < leastCount; });
  std::ranges::sort(found, {}, &Candidate::id);
  const auto [from, to] = std::ranges::unique(found, {}, &Candidate::id);
  found.erase(from, to);
  if (found.empty()) return std::nullopt;
  // The most frequent word, when one is more frequent than every other.
  std::ranges::sort(found, std::ranges::greater{},
                    [this](const Candidate& c) { return counts_[static_cast<std::size_t>(c.id)]; });
  if (found.size() > 1 && counts_[static_cast<std::size_t>(found[0].id)] ==
                              counts_[static_cast<std::size_t>(found[1].id)])
    return std::nullopt;
  return words_[static_cast<std::size_t>(found[0].id)];
}

}  // namespace palverin::suggest
