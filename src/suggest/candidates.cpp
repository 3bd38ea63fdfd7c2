/*
 * Picks the index entries that can be matched and builds their word lists in stages: folded words,
 * the word table's result, the sorted set, then the set for blocking. Later stages read lists
 * already closed. An entry is added to all the lists in step, so one place means the same entry
 * throughout Candidates.
 */
#include "suggest/candidates.h"

#include <algorithm>

#include "suggest/text_hash.h"
#include "suggest/text_table.h"

namespace palverin::suggest {

std::uint64_t hashOf(Ids ids) {
  std::uint64_t hash = ids.size();
  for (WordId id : ids) hash = mixed(hash, id);
  return hash;
}

void appendSet(Ids words, std::vector<WordId>& out) {
  // An index, not an iterator, because the insert may move the storage. Only the new tail is
  // sorted: [9, 2] given 5, 3, 5 becomes [9, 2, 3, 5].
  const auto start = static_cast<std::ptrdiff_t>(out.size());
  out.insert(out.end(), words.begin(), words.end());
  std::sort(out.begin() + start, out.end());
  out.erase(std::unique(out.begin() + start, out.end()), out.end());
}

bool fillsAllColumns(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last != std::string_view::npos && last + 2 >= kTextColumns;
}

Candidates candidatesOf(const std::vector<IndexEntry>& entries, UsableNumber usable, WordIds& ids) {
  Candidates c;
  // Room for a few words an entry, so that the lists are not moved as they grow.
  constexpr std::size_t kWordsAnEntry = 6;
  c.positions.reserve(entries.size());
  for (IdLists* lists : {&c.folded, &c.words, &c.sets, &c.blockSets})
    lists->reserve(entries.size(), entries.size() * kWordsAnEntry);
  TextTable numbers;
  numbers.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const IndexEntry& entry = entries[i];
    // The number is claimed before the tests below, so a blanked or unusable first entry still
    // shuts out later ones.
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
    const Ids words = c.words[c.words.size() - 1];
    appendSet(words, c.sets.open());
    c.sets.close();
    // Taken from `words`, since the sorted set no longer shows which word came last. A lone word
    // stays, or nothing would be left to block by.
    appendSet(c.full.back() && words.size() > 1 ? words.first(words.size() - 1) : words, c.blockSets.open());
    c.blockSets.close();
  }
  return c;
}

std::vector<int> entryCounts(const WordIds& ids, const IdLists& lists) {
  std::vector<int> counts(ids.size(), 0);
  std::vector<std::uint32_t> lastEntry(ids.size(), UINT32_MAX);
  for (std::size_t i = 0; i < lists.size(); ++i)
    for (WordId id : lists[i])
      if (lastEntry[id] != i) {
        // Remembering the list last counted makes a word repeated within it count once.
        lastEntry[id] = static_cast<std::uint32_t>(i);
        ++counts[id];
      }
  return counts;
}

}  // namespace palverin::suggest
