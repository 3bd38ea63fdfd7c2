// Weights learnt without labels from a mixture of pairs.

#include "suggest/match_weights.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace palverin::suggest {
namespace {

// Ways not named stay at 0, and a way named twice keeps its last number. Numbers must lie between
// 0 and 255 to fit the count.
AgreementCounts countsOf(std::initializer_list<std::pair<Agreement, int>> ways) {
  AgreementCounts counts{};
  for (const auto& [way, n] : ways) counts[static_cast<std::size_t>(way)] = static_cast<std::uint8_t>(n);
  return counts;
}

// One pair in five is one account: its words agree, now and then with a
// slip; the others share a common word or two and differ in the rest.
std::vector<AgreementCounts> mixture(unsigned seed) {
  std::mt19937 random(seed);
  // Braced lists are evaluated from left to right, so the calls below draw their numbers in a
  // fixed order and one seed gives one mixture.
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  std::vector<AgreementCounts> pairs;
  for (int i = 0; i < 5000; ++i) {
    // 1000 of the 5000 pairs are matches, the share of 0.2 that the estimate has to find without
    // being told.
    if (i % 5 == 0) {
      pairs.push_back(countsOf({{Agreement::equalRare, 1},
                                {Agreement::equalCommon, 2},
                                {Agreement::oneSlip, chance(0.3) ? 1 : 0},
                                {Agreement::absent, chance(0.1) ? 1 : 0}}));
    } else {
      // These pairs have two or three absent words each, while only about one match in ten has
      // even one.
      pairs.push_back(countsOf({{Agreement::equalCommon, chance(0.5) ? 2 : 1},
                                {Agreement::equalRare, chance(0.05) ? 1 : 0},
                                {Agreement::oneSlip, chance(0.02) ? 1 : 0},
                                {Agreement::absent, 2 + (chance(0.5) ? 1 : 0)}}));
    }
  }
  return pairs;
}

TEST(MatchWeights, FindsTheShareOfMatchesAndWhatEachWayOfAgreeingSays) {
  const std::vector<AgreementCounts> pairs = mixture(7);
  const MatchWeights w = estimateWeights(pairs);
  EXPECT_EQ(w.pairs, pairs.size());
  EXPECT_GT(w.rounds, 1);
  EXPECT_NEAR(w.matchShare, 0.2, 0.05);
  auto bits = [&](Agreement a) { return w.bits[static_cast<std::size_t>(a)]; };
  // A rare word is in each match but in only 5% of the others; a common word is in both kinds and
  // tells them apart only by its number.
  EXPECT_GT(bits(Agreement::equalRare), bits(Agreement::equalCommon)) << "a rare word says more";
  EXPECT_GT(bits(Agreement::oneSlip), 0);
  // One in ten against certainty is a ratio of 0.1, about -3.3 as a base-two logarithm, so -2
  // leaves room for the estimate to be off.
  EXPECT_LT(bits(Agreement::absent), -2);
  const double match = w.score(countsOf({{Agreement::equalRare, 1}, {Agreement::equalCommon, 2}}));
  const double other = w.score(countsOf({{Agreement::equalCommon, 1}, {Agreement::absent, 2}}));
  EXPECT_GT(match, other + 10);
}

// Uncommon words shared by pairs that are not one account would weigh
// against agreeing: no way of agreeing weighs less than nothing, and an equal
// word no less than a commoner one.
TEST(MatchWeights, AgreeingNeverCountsAgainst) {
  std::vector<AgreementCounts> pairs = mixture(5);
  for (AgreementCounts& counts : pairs)
    if (counts[static_cast<std::size_t>(Agreement::absent)] >= 2) counts[static_cast<std::size_t>(Agreement::equalUncommon)] = 1;
  const MatchWeights w = estimateWeights(pairs);
  auto bits = [&](Agreement a) { return w.bits[static_cast<std::size_t>(a)]; };
  for (std::size_t k = 0; k + 1 < kAgreements; ++k) EXPECT_GE(w.bits[k], 0) << k;
  EXPECT_GE(bits(Agreement::equalUncommon), bits(Agreement::equalCommon));
  EXPECT_GE(bits(Agreement::equalRare), bits(Agreement::equalUncommon));
  EXPECT_LT(bits(Agreement::absent), 0);
}

// A handful of pairs would come out all one account, with negative weights
// for agreeing: below a stated number the weights are fixed beforehand.
TEST(MatchWeights, TooFewPairsTakeTheFixedWeights) {
  const std::vector<AgreementCounts> pairs = mixture(11);
  for (std::size_t n : {std::size_t{0}, std::size_t{4}, kLeastPairsToEstimate - 1}) {
    const MatchWeights w = estimateWeights(std::span(pairs).first(n));
    EXPECT_TRUE(w.fixed) << n;
    EXPECT_EQ(w.pairs, n);
    EXPECT_EQ(w.bits, kPriorBits) << n;
  }
  const MatchWeights learnt = estimateWeights(std::span(pairs).first(kLeastPairsToEstimate));
  EXPECT_FALSE(learnt.fixed);
  EXPECT_GT(learnt.rounds, 1);
  // The fixed weights are sane: agreeing counts for, missing against.
  for (std::size_t k = 0; k + 1 < kAgreements; ++k) EXPECT_GT(kPriorBits[k], 0) << k;
  EXPECT_LT(kPriorBits[static_cast<std::size_t>(Agreement::absent)], 0);
}

}  // namespace
}  // namespace palverin::suggest
