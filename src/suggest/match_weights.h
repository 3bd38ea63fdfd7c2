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
  bool fixed = false;                      // too few pairs to learn from: kPriorBits

  [[nodiscard]] double score(const AgreementCounts& counts) const;
};

// At most kMostRounds rounds, fewer once no share moves by kSettled.
inline constexpr int kMostRounds = 60;
inline constexpr double kSettled = 1e-6;

// Below this many pairs the mixture cannot be told apart (a handful of pairs
// come out all one account, and agreeing weighs less than nothing): the
// weights are then kPriorBits, set by hand: every way of agreeing counts
// for, an equal word the more the rarer it is, an initial least, a missing
// word against.
inline constexpr std::size_t kLeastPairsToEstimate = 1000;
inline constexpr std::array<double, kAgreements> kPriorBits = {
    4, 3, 2, 1,     // equal: rare, uncommon, common, very common
    2,              // equal number
    3, 2,           // one slip, two slips
    2, 0.5, 1, 3,   // shortened, initial, cut, split
    -4,             // missing
};

[[nodiscard]] MatchWeights estimateWeights(std::span<const AgreementCounts> comparisons);

}  // namespace palverin::suggest
