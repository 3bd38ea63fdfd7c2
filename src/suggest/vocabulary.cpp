#include "suggest/vocabulary.h"

#include <algorithm>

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
    visit(std::string_view(variant));
  }
}

std::uint64_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

bool isLetterWord(std::string_view word) {
  return !word.empty() && std::ranges::all_of(word, [](char c) { return c >= 'A' && c <= 'Z'; });
}

Vocabulary::Vocabulary(const std::vector<std::string>& words, std::vector<int> counts)
    : words_(words), counts_(std::move(counts)) {
  for (int id = 0; id < static_cast<int>(words_.size()); ++id) indexWord(id);
  answers_.assign(words_.size(), {kUnknown, kUnknown});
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
  for (const std::string& key : {headOf(word), tailOf(word), lettersOf(word)})
    eachWith(blocks_, key, [&](int id) {
      const std::string& other = words_[static_cast<std::size_t>(id)];
      if (counts_[static_cast<std::size_t>(id)] >= leastCount && other.front() == word.front() &&
          editDistance(word, other, 2) == 2)
        out.push_back({id});
    });
}

std::optional<int> Vocabulary::slipTarget(int word, bool hasContext) const {
  int& answer = answers_[static_cast<std::size_t>(word)][hasContext ? 1 : 0];
  if (answer == kUnknown) answer = searchTarget(word, hasContext).value_or(kNone);
  if (answer == kNone) return std::nullopt;
  return answer;
}

std::optional<int> Vocabulary::searchTarget(int id, bool hasContext) const {
  const std::string_view word = words_[static_cast<std::size_t>(id)];
  const int own = counts_[static_cast<std::size_t>(id)];
  if (own == 0 || !isLetterWord(word) || word.size() + 1 < kShortestSlipWord) return std::nullopt;
  auto countOf = [this](const Candidate& c) { return counts_[static_cast<std::size_t>(c.id)]; };
  // A slip is rare beside the word it was meant to be: found once, or far
  // less often. Both found once: only with other words in the entry to go by.
  auto slipBeside = [&](int other) {
    return own == 1 ? other >= 2 || hasContext : own * kSlipRatio <= other;
  };
  auto shorteningOf = [&](int other) {
    return own == 1 ? other >= 2 || hasContext : own * kShorteningRatio <= other;
  };
  auto twoSlipsBeside = [&](int other) { return other >= 2 && slipBeside(other); };
  // No word is frequent enough beside a word this frequent.
  if (own > 1 && own * kShorteningRatio > mostFrequent_) return std::nullopt;

  std::vector<Candidate> found;
  bool shortened = false;
  auto tier = [&](auto search, auto keep) {
    if (!found.empty()) return false;
    (this->*search)(word, found);
    std::erase_if(found, [&](const Candidate& c) { return !keep(countOf(c)); });
    return !found.empty();
  };
  (void)tier(&Vocabulary::oneAway, slipBeside);
  // A shortening is taken only when it fits one word: PENB could be any PENB...
  shortened = tier(&Vocabulary::shortenedFrom, shorteningOf);
  const int leastForTwo = own == 1 ? 2 : own * kSlipRatio;
  if (found.empty() && leastForTwo <= mostFrequent_) {
    twoAway(word, leastForTwo, found);
    std::erase_if(found, [&](const Candidate& c) { return !twoSlipsBeside(countOf(c)); });
  }
  std::ranges::sort(found, {}, &Candidate::id);
  const auto [from, to] = std::ranges::unique(found, {}, &Candidate::id);
  found.erase(from, to);
  if (found.empty() || (shortened && found.size() > 1)) return std::nullopt;
  // The most frequent word, when it clearly stands out: HANSIN stays itself
  // between HANSON and HANSEN.
  std::ranges::sort(found, std::ranges::greater{}, countOf);
  if (found.size() > 1 && countOf(found[0]) < kClearLead * countOf(found[1])) return std::nullopt;
  return found[0].id;
}

}  // namespace palverin::suggest
