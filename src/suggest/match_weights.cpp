#include "suggest/match_weights.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace palverin::suggest {
namespace {

// Many pairs agree the same way: the rounds go over each distinct way once,
// with its number of pairs.
struct Pattern {
  AgreementCounts counts;
  double pairs;
};

constexpr int kCountBits = 5;
constexpr std::uint64_t kCountMask = (std::uint64_t{1} << kCountBits) - 1;
static_assert(kAgreements * kCountBits <= 64, "a pattern packs into one number");

std::uint64_t packed(const AgreementCounts& counts) {
  std::uint64_t key = 0;
  // Counts above 31 are held at 31, since a larger one would spill into its neighbour's five bits.
  for (std::uint8_t n : counts) key = key << kCountBits | std::min<std::uint64_t>(n, kCountMask);
  return key;
}

AgreementCounts unpacked(std::uint64_t key) {
  AgreementCounts counts{};
  // The last count packed sits in the lowest bits, so unpacking runs backwards.
  for (std::size_t k = kAgreements; k-- > 0; key >>= kCountBits) counts[k] = static_cast<std::uint8_t>(key & kCountMask);
  return counts;
}

std::vector<Pattern> patternsOf(std::span<const AgreementCounts> comparisons) {
  std::vector<std::uint64_t> keys;
  keys.reserve(comparisons.size());
  for (const AgreementCounts& counts : comparisons) keys.push_back(packed(counts));
  std::ranges::sort(keys);
  std::vector<Pattern> patterns;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Sorting has put equal keys side by side, so comparing with the previous key is enough.
    if (i > 0 && keys[i] == keys[i - 1]) {
      patterns.back().pairs += 1;
      continue;
    }
    patterns.push_back({unpacked(keys[i]), 1});
  }
  return patterns;
}

using Shares = std::array<double, kAgreements>;

// Where the rounds start: pairs of one account agree mostly by equal words,
// other pairs mostly by absent ones.
constexpr Shares kMatchStart = {0.2, 0.2, 0.15, 0.15, 0.1, 0.05, 0.03, 0.02, 0.02, 0.03, 0.02, 0.03};
constexpr Shares kOtherStart = {0.01, 0.03, 0.08, 0.15, 0.05, 0.03, 0.03, 0.02, 0.02, 0.02, 0.01, 0.55};
// Added to every count, so that a way never seen has no weight of infinity.
constexpr double kPrior = 0.5;

// The multinomial coefficient is left out: it depends on the counts alone and cancels when the two
// likelihoods are compared.
double logLikelihood(const Shares& logShares, const AgreementCounts& counts) {
  double sum = 0;
  for (std::size_t k = 0; k < kAgreements; ++k) sum += counts[k] * logShares[k];
  return sum;
}

Shares logsOf(const Shares& shares) {
  Shares logs{};
  for (std::size_t k = 0; k < kAgreements; ++k) logs[k] = std::log(shares[k]);
  return logs;
}

Shares normalised(Shares totals) {
  double sum = 0;
  // Adds the prior to each total and the raised total to the sum. It also keeps each share above
  // zero, which the logarithms need; totals that are all zero come out as equal shares.
  for (double& t : totals) sum += t += kPrior;
  for (double& t : totals) t /= sum;
  return totals;
}

// Candidate pairs share words by how they are found, so the mixture can make
// a way of agreeing look like evidence against: no way of agreeing weighs
// less than nothing, and an equal word weighs at least what a commoner
// equal word does.
void keepSane(std::array<double, kAgreements>& bits) {
  for (std::size_t k = 0; k < kAgreements; ++k)
    if (k != static_cast<std::size_t>(Agreement::absent)) bits[k] = std::max(bits[k], 0.0);
  for (std::size_t k = static_cast<std::size_t>(Agreement::equalVeryCommon); k-- > 0;)
    bits[k] = std::max(bits[k], bits[k + 1]);
}

}  // namespace

double MatchWeights::score(const AgreementCounts& counts) const {
  double sum = 0;
  for (std::size_t k = 0; k < kAgreements; ++k) sum += counts[k] * bits[k];
  return sum;
}

MatchWeights estimateWeights(std::span<const AgreementCounts> comparisons) {
  const std::vector<Pattern> patterns = patternsOf(comparisons);
  Shares match = kMatchStart;
  Shares other = kOtherStart;
  double share = 0.3;
  MatchWeights weights;
  weights.pairs = comparisons.size();
  if (comparisons.size() < kLeastPairsToEstimate) {
    weights.bits = kPriorBits;
    weights.fixed = true;
    return weights;
  }
  for (int round = 1; round <= kMostRounds; ++round) {
    const Shares logMatch = logsOf(match);
    const Shares logOther = logsOf(other);
    const double prior = std::log(share) - std::log1p(-share);
    Shares matchTotals{};
    Shares otherTotals{};
    double matchPairs = 0;
    double allPairs = 0;
    for (const Pattern& p : patterns) {
      // The chance that pairs agreeing this way are one account.
      const double odds = prior + logLikelihood(logMatch, p.counts) - logLikelihood(logOther, p.counts);
      const double g = 1 / (1 + std::exp(-std::clamp(odds, -700.0, 700.0)));
      for (std::size_t k = 0; k < kAgreements; ++k) {
        matchTotals[k] += p.pairs * g * p.counts[k];
        otherTotals[k] += p.pairs * (1 - g) * p.counts[k];
      }
      matchPairs += p.pairs * g;
      allPairs += p.pairs;
    }
    const Shares nextMatch = normalised(matchTotals);
    const Shares nextOther = normalised(otherTotals);
    const double nextShare = std::clamp(matchPairs / allPairs, 1e-6, 1 - 1e-6);
    double moved = std::abs(nextShare - share);
    for (std::size_t k = 0; k < kAgreements; ++k)
      moved = std::max({moved, std::abs(nextMatch[k] - match[k]), std::abs(nextOther[k] - other[k])});
    match = nextMatch;
    other = nextOther;
    share = nextShare;
    weights.rounds = round;
    if (moved < kSettled) break;
  }
  for (std::size_t k = 0; k < kAgreements; ++k) weights.bits[k] = std::log2(match[k] / other[k]);
  keepSane(weights.bits);
  weights.matchShare = share;
  return weights;
}

}  // namespace palverin::suggest
