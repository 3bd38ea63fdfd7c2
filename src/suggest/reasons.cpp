/*
 * Turns the links of a group into what a person reads: a short text for a link, the lowest score
 * among the scored links, and marks on the bytes of one entry's text where its words disagree with
 * the other side. The marks are found in a folded copy of the text that keeps its byte count, so a
 * place in the copy is the same place in the text.
 */
#include "suggest/reasons.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "common/collation.h"

namespace palverin::suggest {
namespace {

// By MatchKind: what a link of equal texts says instead of a score.
constexpr std::string_view kEqualKinds[] = {"same text", "same words", "same letters"};

// The kinds left out have no score to print; reasonText uses their value as an index into
// kEqualKinds, so they must stay within that table.
bool isScored(MatchKind kind) { return kind == MatchKind::slips || kind == MatchKind::scored; }

void appendWord(std::string& out, const WordReason& w) {
  // A word found on one side only leaves the other side empty; the forms with '+' print the side
  // that is there.
  const std::string& one = w.a.empty() ? w.b : w.a;
  switch (w.how) {
    case Agreement::oneSlip: out += w.a + '~' + w.b + " slip"; return;
    case Agreement::twoSlips: out += w.a + '~' + w.b + " slips"; return;
    case Agreement::shortened: out += w.a + '=' + w.b + " shortened"; return;
    case Agreement::initial: out += w.a + '=' + w.b + " initial"; return;
    case Agreement::split: out += w.a + '~' + w.b + " split"; return;
    case Agreement::cut:
      out += w.a.empty() || w.b.empty() ? '+' + one + " cut" : w.a + '~' + w.b + " cut";
      return;
    default: out += '+' + one + " missing"; return;
  }
}

// The letters of `word` that an alignment with `other` keeps no place for.
std::vector<bool> unmatchedLetters(std::string_view word, std::string_view other) {
  const std::size_t n = word.size();
  const std::size_t m = other.size();
  std::vector<int> longest((n + 1) * (m + 1), 0);
  // The longest common subsequence of `word` from i and `other` from j. The extra row and column
  // stay 0 for a used-up word, and the table fills from the end because a cell needs those after
  // it.
  auto at = [&](std::size_t i, std::size_t j) -> int& { return longest[i * (m + 1) + j]; };
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      at(i, j) = word[i] == other[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
  std::vector<bool> unmatched(n, true);
  // Follows one best alignment; letters it never reaches stay unmatched. GARRETT against GARRET
  // pairs six letters, then j is at the end and the last T stays marked. The other way round
  // nothing is marked.
  for (std::size_t i = 0, j = 0; i < n && j < m;) {
    if (word[i] == other[j]) {
      unmatched[i++] = false;
      ++j;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      ++i;
    } else {
      ++j;
    }
  }
  return unmatched;
}

// The text's bytes as words are compared: upper case, accents and a
// scanner's 0 and 1 folded.
std::string foldedColumns(std::string_view text) {
  const auto& table = collationTable();
  std::string out;
  for (char c : text) {
    char f = static_cast<char>(table[static_cast<std::uint8_t>(c)]);
    if (f == '0') f = 'O';
    if (f == '1') f = 'I';
    out += f;
  }
  return out;
}

bool isWordByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Where `word` stands in `folded` as a whole word; npos when it does not.
std::size_t columnOf(std::string_view folded, std::string word) {
  // The text had its 0 and 1 folded, so the word needs the same: 107 is looked for as IO7.
  for (char& c : word) c = c == '0' ? 'O' : c == '1' ? 'I' : c;
  for (std::size_t at = folded.find(word); at != std::string_view::npos; at = folded.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    // A hit inside a longer word is passed over: in "JOANNA ANN", ANN is refused at 2 and found at
    // 7.
    if ((at == 0 || !isWordByte(folded[at - 1])) && (end == folded.size() || !isWordByte(folded[end]))) return at;
  }
  return std::string_view::npos;
}

// `words` may hold several words with spaces between; each is looked up by itself, and one that is
// not in the text marks nothing. With `letters` only the letters without a partner in `other` are
// marked, otherwise the whole word.
void markWords(std::vector<bool>& marks, std::string_view folded, const std::string& words, const std::string& other,
               bool letters) {
  std::size_t from = 0;
  while (from < words.size()) {
    const std::size_t end = std::min(words.find(' ', from), words.size());
    const std::string word = words.substr(from, end - from);
    from = end + 1;
    const std::size_t at = columnOf(folded, word);
    if (at == std::string_view::npos) continue;
    const std::vector<bool> unmatched = letters ? unmatchedLetters(word, other) : std::vector<bool>(word.size(), true);
    for (std::size_t k = 0; k < word.size(); ++k)
      if (unmatched[k]) marks[at + k] = true;
  }
}

}  // namespace

std::string reasonText(const Link& link) {
  std::string out;
  if (isScored(link.kind)) {
    char score[32];
    std::snprintf(score, sizeof score, "%.1f", link.score);
    out = score;
  } else {
    out = kEqualKinds[static_cast<std::size_t>(link.kind)];
  }
  for (std::size_t k = 0; k < link.words.size(); ++k) {
    out += k == 0 ? ": " : ", ";
    appendWord(out, link.words[k]);
  }
  return out;
}

std::optional<double> weakestScore(const Group& group) {
  std::optional<double> weakest;
  for (const Link& link : group.links)
    if (isScored(link.kind) && (!weakest || link.score < *weakest)) weakest = link.score;
  return weakest;
}

// `position` is compared with the ends of the links, so it is an index into the entries, not a
// place in the group's members.
std::vector<bool> differingColumns(std::string_view text, const Group& group, std::size_t position) {
  std::vector<bool> marks(text.size(), false);
  const std::string folded = foldedColumns(text);
  for (const Link& link : group.links) {
    if (link.a != position && link.b != position) continue;
    for (const WordReason& w : link.words) {
      const std::string& own = link.a == position ? w.a : w.b;
      const std::string& other = link.a == position ? w.b : w.a;
      if (own.empty()) continue;
      // Letters are compared only where both sides are there and differ by slips or a cut. For
      // J=JOHN as an initial the whole word is marked.
      const bool slip = w.how == Agreement::oneSlip || w.how == Agreement::twoSlips || w.how == Agreement::cut;
      markWords(marks, folded, own, other, slip && !other.empty());
    }
  }
  return marks;
}

}  // namespace palverin::suggest
