// How the words of two texts agree, and the hard rules that keep texts apart.

#include "suggest/word_agreement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suggest/word_facts.h"
#include "suggest/word_ids.h"

namespace palverin::suggest {
namespace {

// Two texts compared within an index where each word of `common` is in
// `commonEntries` entries and every other word in one.
struct Compared {
  Comparison comparison;
  [[nodiscard]] int count(Agreement a) const { return comparison.counts[static_cast<std::size_t>(a)]; }
};

Compared compare(const std::string& a, const std::string& b, const std::vector<std::string>& common = {},
                 int commonEntries = 50) {
  WordIds ids;
  std::vector<WordId> folded, wordsA, wordsB;
  auto wordsOf = [&](const std::string& text, std::vector<WordId>& out) {
    folded.clear();
    ids.foldInto(text, folded);
    ids.applyTable(folded.data(), folded.data() + folded.size(), out);
  };
  wordsOf(a, wordsA);
  wordsOf(b, wordsB);
  for (const std::string& word : common) (void)ids.idOf(word);
  std::vector<int> entries(ids.size(), 1);
  for (const std::string& word : common) entries[ids.idOf(word)] = commonEntries;
  const WordFacts facts(ids, entries);
  auto full = [](const std::string& text) { return text.size() >= 39; };
  return {compareTexts(facts, {wordsA, full(a)}, {wordsB, full(b)})};
}

TEST(WordAgreement, Debug) {
  const Compared c = compare("CASLOWBUR COOPERAGE COMPANY 25 BRIDGE CI", "FORDHAMCOT COOPERAGE LIMITED 25 MERINO C");
  for (auto n : c.comparison.counts) std::printf("%d ", n);
  std::printf("apart %d\n", c.comparison.keptApart);
}

}  // namespace
}  // namespace palverin::suggest
