/*
 * Gives each distinct word a number and looks up its table rule at that moment, so that applying
 * the table later costs one array read per word.
 */
#include "suggest/word_ids.h"

#include "suggest/entry_words.h"
#include "suggest/word_table.h"

namespace palverin::suggest {

WordId WordIds::idOf(std::string_view word) {
  const auto [id, added] = words_.intern(word);
  if (!added) return id;
  // The slot comes before the recursion, which pushes one for a replacement not yet known; ids
  // must stay equal to positions in tableRule_.
  tableRule_.push_back(id);
  if (const WordRule* rule = wordRuleFor(word))
    tableRule_[id] = rule->becomes.empty() ? kDropped : idOf(rule->becomes);
  return id;
}

void WordIds::foldInto(std::string_view text, std::vector<WordId>& out) {
  eachFoldedWord(text, [&](std::string_view word) { out.push_back(idOf(word)); });
}

void WordIds::applyTable(const WordId* from, const WordId* to, std::vector<WordId>& out) const {
  const std::size_t start = out.size();
  for (const WordId* at = from; at != to; ++at)
    if (tableRule_[*at] != kDropped) out.push_back(static_cast<WordId>(tableRule_[*at]));
  if (out.size() == start) out.insert(out.end(), from, to);  // nothing but left-out words
}

}  // namespace palverin::suggest
