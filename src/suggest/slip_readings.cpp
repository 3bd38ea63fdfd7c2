#include "suggest/slip_readings.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "suggest/in_parallel.h"
#include "suggest/vocabulary.h"

namespace palverin::suggest {
namespace {

constexpr std::size_t kReadingThreads = 4;

using Fix = std::pair<std::size_t, WordId>;  // the word at this place read as that one

// What a reading of an entry finds: the word set it reads as, and the other
// entries whose words are that set.
struct Reading {
  std::vector<WordId> set;
  std::vector<std::size_t> found;
};

bool hasContextBeside(const WordIds& ids, Ids words, WordId word) {
  return std::ranges::any_of(words, [&](WordId other) {
    return other != word && ids.spelling(other).size() >= kShortestContextWord && !ids.isNumber(other);
  });
}

// The readings of a run of entries: what one thread finds.
struct ReadRun {
  std::vector<Match> matches;
  std::vector<std::size_t> readers;  // the entries with a reading of their own
  IdLists readings;                  // theirs, in that order
};

class Reader {
 public:
  Reader(const Candidates& c, const WordIds& ids, const KeyIndex& wordSets, const Vocabulary& vocabulary)
      : c_(c), ids_(ids), wordSets_(wordSets), search_(vocabulary) {}

  // Entry `i` read with `fixes`.
  [[nodiscard]] Reading lookUp(std::size_t i, std::span<const Fix> fixes) const {
    std::vector<WordId> fixed(c_.folded[i].begin(), c_.folded[i].end());
    for (const auto& [w, target] : fixes) fixed[w] = target;
    std::vector<WordId> table;
    ids_.applyTable(fixed.data(), fixed.data() + fixed.size(), table);
    Reading reading;
    appendSet(table, reading.set);
    wordSets_.eachWithKey(hashOf(reading.set), [&](std::size_t j) {
      if (j != i && std::ranges::equal(c_.sets[j], reading.set)) reading.found.push_back(j);
    });
    return reading;
  }

  void read(std::size_t i, ReadRun& run) {
    const Ids words = c_.folded[i];
    std::vector<Fix> chosen;
    for (std::size_t w = 0; w < words.size(); ++w) {
      const auto targets = search_.slipTargets(static_cast<int>(words[w]), hasContextBeside(ids_, c_.words[i], words[w]));
      if (targets.empty()) continue;
      std::optional<Reading> verified;
      std::optional<WordId> target;
      bool ambiguous = false;
      for (int t : targets) {
        const Fix fix{w, static_cast<WordId>(t)};
        Reading reading = lookUp(i, std::span(&fix, 1));
        if (reading.found.empty()) continue;
        ambiguous = ambiguous || verified.has_value();
        if (!verified) {
          verified = std::move(reading);
          target = fix.second;
        }
      }
      if (ambiguous) continue;  // the word stays as it is
      if (verified)
        for (std::size_t j : verified->found) run.matches.push_back({MatchKind::slips, i, j});
      chosen.emplace_back(w, target ? *target : static_cast<WordId>(targets.front()));
    }
    if (chosen.empty()) return;
    const Reading reading = lookUp(i, chosen);
    if (chosen.size() > 1)
      for (std::size_t j : reading.found) run.matches.push_back({MatchKind::slips, i, j});
    run.readers.push_back(i);
    run.readings.open().insert(run.readings.open().end(), reading.set.begin(), reading.set.end());
    run.readings.close();
  }

 private:
  const Candidates& c_;
  const WordIds& ids_;
  const KeyIndex& wordSets_;
  Vocabulary::Search search_;
};

}  // namespace

std::vector<Match> slipMatches(const Candidates& c, const WordIds& ids, const KeyIndex& wordSets) {
  const Vocabulary vocabulary(ids.spellings(), entryCounts(ids, c.folded));
  const std::size_t n = c.folded.size();
  std::vector<ReadRun> runs(kReadingThreads);
  inParallel(kReadingThreads, [&](std::size_t part) {
    const PartBounds bounds = partOf(n, kReadingThreads, part);
    Reader reader(c, ids, wordSets, vocabulary);
    for (std::size_t i = bounds.from; i < bounds.to; ++i) reader.read(i, runs[part]);
  });
  // In the order of the entries, as one thread would have found them.
  std::vector<Match> matches;
  std::vector<std::size_t> readers;
  std::vector<Ids> readings;
  for (const ReadRun& run : runs) {
    matches.insert(matches.end(), run.matches.begin(), run.matches.end());
    readers.insert(readers.end(), run.readers.begin(), run.readers.end());
    for (std::size_t r = 0; r < run.readings.size(); ++r) readings.push_back(run.readings[r]);
  }
  // Two entries with slips of their own that read the same way.
  const Keyer& slipKeyer = *keyerFor(MatchKind::slips);
  std::vector<Match> same;
  matchKeyer(
      slipKeyer, readers.size(),
      [&](std::size_t r) { return KeyedText{ids, {}, {}, {}, readings[r]}; }, same);
  for (const Match& m : same) matches.push_back({m.kind, readers[m.a], readers[m.b]});
  return matches;
}

}  // namespace palverin::suggest
