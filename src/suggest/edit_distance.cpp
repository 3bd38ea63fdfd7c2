#include "suggest/edit_distance.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace palverin::suggest {
namespace {

// No word of an index text is longer.
constexpr int kLongestWord = 40;

}  // namespace

int editDistance(std::string_view a, std::string_view b, int limit) {
  // A common start and end change no distance: the table covers only the
  // letters between them (the words compared mostly share their first letters).
  while (!a.empty() && !b.empty() && a.front() == b.front()) {
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  while (!a.empty() && !b.empty() && a.back() == b.back()) {
    a.remove_suffix(1);
    b.remove_suffix(1);
  }
  const int n = static_cast<int>(a.size());
  const int m = static_cast<int>(b.size());
  if (std::abs(n - m) > limit) return limit + 1;
  if (m > kLongestWord) return a == b ? 0 : limit + 1;
  // Three rows of the table: two back for the swap, one back, this one.
  // Only cells within `limit` of the diagonal can stay within the limit;
  // every other cell counts as beyond it. Each row sets the cell on either
  // side of its band, so only the first row needs setting beforehand: the
  // cells outside the bands are never read.
  using Row = std::array<int, kLongestWord + 2>;
  std::array<Row, 3> rows;
  Row* before = &rows[0];
  Row* previous = &rows[1];
  Row* current = &rows[2];
  const int beyond = limit + 1;
  for (int j = 0; j <= std::min(m, limit); ++j) (*previous)[static_cast<std::size_t>(j)] = j;
  (*previous)[static_cast<std::size_t>(std::min(m, limit)) + 1] = beyond;
  for (int i = 1; i <= n; ++i) {
    const int from = std::max(1, i - limit);
    const int to = std::min(m, i + limit);
    (*current)[static_cast<std::size_t>(from - 1)] = i <= limit ? i : beyond;
    if (to < m) (*current)[static_cast<std::size_t>(to) + 1] = beyond;
    int rowBest = beyond;
    if (i <= limit) rowBest = i;
    for (int j = from; j <= to; ++j) {
      const auto uj = static_cast<std::size_t>(j);
      const char ai = a[static_cast<std::size_t>(i - 1)];
      const char bj = b[uj - 1];
      int cost = std::min(std::min((*previous)[uj], (*current)[uj - 1]) + 1, (*previous)[uj - 1] + (ai == bj ? 0 : 1));
      if (i > 1 && j > 1 && ai == b[uj - 2] && a[static_cast<std::size_t>(i - 2)] == bj)
        cost = std::min(cost, (*before)[uj - 2] + 1);
      (*current)[uj] = std::min(cost, beyond);
      rowBest = std::min(rowBest, cost);
    }
    if (rowBest > limit) return limit + 1;
    Row* oldest = before;
    before = previous;
    previous = current;
    current = oldest;
  }
  return std::min((*previous)[static_cast<std::size_t>(m)], limit + 1);
}

bool oneEditApart(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  if (a.size() - b.size() > 1) return false;
  std::size_t i = 0;
  while (i < b.size() && a[i] == b[i]) ++i;
  if (a.size() != b.size()) return a.substr(i + 1) == b.substr(i);  // one letter more in a
  if (i == a.size()) return false;                                   // the same word
  if (a.substr(i + 1) == b.substr(i + 1)) return true;               // one letter changed
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] &&
         a.substr(i + 2) == b.substr(i + 2);                         // two letters swapped
}

}  // namespace palverin::suggest
