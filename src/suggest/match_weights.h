#pragma once
// What each way of agreeing says about a pair of texts, learnt from the index
// itself without labels: the candidate pairs are a mixture of pairs that are
// one account and pairs that are not, and expectation maximisation finds, for
// each way of agreeing, how often it comes up in each kind. Its weight is the
// log of the ratio of the two, in bits; a pair scores the sum over its words.
// So the same program serves an index of company names and one of people.

#include <array>
#include <cstddef>
#include <span>

#include "suggest/word_agreement.h"

namespace palverin::suggest {

struct MatchWeights {
  std::array<double, kAgreements> bits{};  // by Agreement
  std::size_t pairs = 0;                   // the comparisons they were estimated from
  int rounds = 0;                          // of expectation maximisation
  double matchShare = 0;                   // the share of the pairs taken for one account

  [[nodiscard]] double score(const AgreementCounts& counts) const;
};

// At most kMostRounds rounds, fewer once no share moves by kSettled.
inline constexpr int kMostRounds = 60;
inline constexpr double kSettled = 1e-6;

[[nodiscard]] MatchWeights estimateWeights(std::span<const AgreementCounts> comparisons);

}  // namespace palverin::suggest
