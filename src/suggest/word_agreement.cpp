#include "suggest/word_agreement.h"

#include <algorithm>
#include <string_view>

#include "suggest/edit_distance.h"

namespace palverin::suggest {
namespace {

// 40 columns hold at most 20 words; the rest of a longer list is not compared.
constexpr std::size_t kMostWords = 24;
constexpr std::size_t kShortestSlip = 4;        // the longer word of a slip
constexpr std::size_t kShortestTwoSlips = 6;    // the shorter word of two slips
constexpr std::size_t kShortestShortening = 3;  // HAR. for HARDWARE
constexpr std::size_t kShortestCutSlip = 3;     // a cut word with a slip before the cut

constexpr std::uint8_t kNoPartner = 0xFF;

struct Side {
  ComparedText text;
  std::size_t size;
  std::array<bool, kMostWords> used{};
  std::array<std::uint8_t, kMostWords> partner = filledWith(kNoPartner);  // the other text's word

  static std::array<std::uint8_t, kMostWords> filledWith(std::uint8_t value) {
    std::array<std::uint8_t, kMostWords> a{};
    a.fill(value);
    return a;
  }

  [[nodiscard]] WordId at(std::size_t i) const { return text.words[i]; }
  [[nodiscard]] bool isLast(std::size_t i) const { return i + 1 == size; }
  [[nodiscard]] bool anyUnused() const { return std::ranges::any_of(std::span(used).first(size), std::logical_not{}); }
};

Agreement equalAgreement(bool number, int entries) {
  if (number) return Agreement::equalNumber;
  if (entries <= kRareEntries) return Agreement::equalRare;
  if (entries <= kUncommonEntries) return Agreement::equalUncommon;
  if (entries <= kCommonEntries) return Agreement::equalCommon;
  return Agreement::equalVeryCommon;
}

// 1 or 2 for a slip, 0 for none.
int slipsBetween(const WordFacts& facts, WordId x, WordId y) {
  const std::string_view a = facts.spelling(x);
  const std::string_view b = facts.spelling(y);
  if (!facts.isLetters(x) || !facts.isLetters(y) || std::max(a.size(), b.size()) < kShortestSlip) return 0;
  constexpr int kMostLettersApart = 4;  // two edits
  if (facts.soundAlike(x, y)) return 1;
  const std::size_t longer = std::max(a.size(), b.size());
  if (longer - std::min(a.size(), b.size()) > 2 || facts.lettersApart(x, y) > kMostLettersApart) return 0;
  if (oneEditApart(a, b)) return 1;
  if (std::min(a.size(), b.size()) >= kShortestTwoSlips && editDistance(a, b, 2) == 2) return 2;
  return 0;
}

bool soundAlike(std::string_view a, std::string_view b) { return soundAlikeForm(a) == soundAlikeForm(b); }

// Two words written as one: exactly, or with a slip in a long word
// (CATSLE TON, CASTLETON).
bool joinsAs(std::string_view left, std::string_view right, std::string_view whole) {
  constexpr std::size_t kShortestSlippedJoin = 6;
  if (whole.size() == left.size() + right.size() && whole.starts_with(left) && whole.ends_with(right)) return true;
  if (whole.size() < kShortestSlippedJoin || whole.size() + 1 < left.size() + right.size() ||
      whole.size() > left.size() + right.size() + 1)
    return false;
  std::array<char, 2 * kMostWords + 64> joined{};
  if (left.size() + right.size() > joined.size()) return false;
  std::ranges::copy(left, joined.begin());
  std::ranges::copy(right, joined.begin() + static_cast<std::ptrdiff_t>(left.size()));
  return oneEditApart(std::string_view(joined.data(), left.size() + right.size()), whole);
}

// A word cut at the 40th column after a slip: a slip from the other word's
// start, of its length or a letter either way.
bool cutAfterSlip(std::string_view cut, std::string_view word) {
  if (cut.size() < kShortestCutSlip) return false;
  for (std::size_t length = cut.size() - 1; length <= cut.size() + 1 && length <= word.size(); ++length) {
    const std::string_view start = word.substr(0, length);
    if (oneEditApart(cut, start) || soundAlike(cut, start)) return true;
  }
  return false;
}

// Two established words a letter apart are two names, not a slip.
bool twoNames(const WordFacts& facts, WordId a, WordId b) {
  const int x = facts.entries(a);
  const int y = facts.entries(b);
  return std::min(x, y) >= kEstablishedEntries && std::max(x, y) < std::min(x, y) * kEstablishedRatio;
}

class Pairing {
 public:
  Pairing(const WordFacts& facts, ComparedText a, ComparedText b)
      : facts_(facts), a_{a, std::min(a.words.size(), kMostWords)},
        b_{b, std::min(b.words.size(), kMostWords)} {}

  Comparison run() {
    pairEqual();
    pairSplits(a_, b_);
    pairSplits(b_, a_);
    pairSlips();
    pairStarts(a_, b_);
    pairStarts(b_, a_);
    pairBeyondCut(a_, b_);
    pairBeyondCut(b_, a_);
    return finish();
  }

 private:
  void count(Agreement agreement) { ++comparison_.counts[static_cast<std::size_t>(agreement)]; }
  static void pair(Side& x, std::size_t i, Side& y, std::size_t j) {
    x.used[i] = y.used[j] = true;
    x.partner[i] = static_cast<std::uint8_t>(j);
    y.partner[j] = static_cast<std::uint8_t>(i);
  }
  [[nodiscard]] std::string_view spelling(const Side& side, std::size_t i) const { return facts_.spelling(side.at(i)); }
  [[nodiscard]] bool letters(const Side& side, std::size_t i) const { return facts_.isLetters(side.at(i)); }

  void pairEqual() {
    for (std::size_t i = 0; i < a_.size; ++i)
      for (std::size_t j = 0; j < b_.size; ++j)
        if (!b_.used[j] && a_.at(i) == b_.at(j)) {
          pair(a_, i, b_, j);
          count(equalAgreement(facts_.isNumber(a_.at(i)), facts_.entries(a_.at(i))));
          break;
        }
  }

  // Two neighbouring words of `two` that `one` writes as one word (WARNER P
  // LACE, WARNER PLACE).
  void pairSplits(Side& two, Side& one) {
    for (std::size_t i = 0; i + 1 < two.size; ++i) {
      if (two.used[i] || two.used[i + 1]) continue;
      if (!letters(two, i) || !letters(two, i + 1)) continue;
      const std::string_view left = spelling(two, i);
      const std::string_view right = spelling(two, i + 1);
      for (std::size_t j = 0; j < one.size; ++j) {
        if (one.used[j] || !joinsAs(left, right, spelling(one, j))) continue;
        pair(two, i, one, j);
        pair(two, i + 1, one, j);
        count(Agreement::split);
        break;
      }
    }
  }

  // The closest unpaired words first: one slip before two.
  void pairSlips() {
    for (int wanted = 1; wanted <= 2; ++wanted)
      for (std::size_t i = 0; i < a_.size; ++i)
        for (std::size_t j = 0; j < b_.size && !a_.used[i]; ++j) {
          if (b_.used[j] || slipsBetween(facts_, a_.at(i), b_.at(j)) != wanted) continue;
          if (twoNames(facts_, a_.at(i), b_.at(j))) continue;
          pair(a_, i, b_, j);
          count(wanted == 1 ? Agreement::oneSlip : Agreement::twoSlips);
        }
  }

  // Words of `shorter` that are the start of a word of `longer`: cut at the
  // 40th column (then a slip before the cut is allowed), an initial, or a
  // word shortened by the clerk.
  void pairStarts(Side& shorter, Side& longer) {
    for (std::size_t i = 0; i < shorter.size; ++i) {
      if (shorter.used[i]) continue;
      if (!letters(shorter, i)) continue;
      const std::string_view start = spelling(shorter, i);
      const bool cutShort = shorter.isLast(i) && shorter.text.fillsAllColumns;
      // A cut word stands after the words its text shares with the other.
      const std::size_t after = cutShort ? reachOf(shorter) : 0;
      for (std::size_t j = 0; j < longer.size; ++j) {
        const std::string_view word = spelling(longer, j);
        if (longer.used[j] || word.size() < start.size() || !letters(longer, j)) continue;
        const bool starts = word.size() > start.size() && word.starts_with(start);
        const bool names = twoNames(facts_, shorter.at(i), longer.at(j));  // CLARK, CLARKE
        if (cutShort) {  // the column explains it; an initial or a shortening would not
          if (j < after || !(starts || cutAfterSlip(start, word))) continue;
          count(Agreement::cut);
        } else if (starts && start.size() == 1) {
          count(Agreement::initial);
        } else if (starts && start.size() >= kShortestShortening && !names) {
          count(Agreement::shortened);
        } else {
          continue;
        }
        pair(shorter, i, longer, j);
        break;
      }
    }
  }

  // Where in the other text the words `side` pairs with end: the position
  // after the last of them.
  [[nodiscard]] static std::size_t reachOf(const Side& side) {
    std::size_t reach = 0;
    for (std::size_t i = 0; i < side.size; ++i)
      if (side.used[i] && side.partner[i] != kNoPartner) reach = std::max<std::size_t>(reach, side.partner[i] + 1U);
    return reach;
  }

  // Words of `other` after the last one that `full`'s words pair with, when
  // `full` fills all 40 columns: they were lost at its cut.
  void pairBeyondCut(Side& full, Side& other) {
    if (!full.text.fillsAllColumns || full.size == 0 || !full.used[full.size - 1]) return;
    for (std::size_t j = reachOf(full); j < other.size; ++j)
      if (!other.used[j]) {
        other.used[j] = true;
        count(Agreement::cut);
      }
  }

  // Words found nowhere in the other text: on both sides, two accounts (AMBER
  // / SARSHA, J / K, 12 / 14); numbers alone on one side, a branch or a unit
  // of its own.
  Comparison finish() {
    bool lettersLeft = false;
    bool numbersLeft = false;
    for (Side* side : {&a_, &b_})
      for (std::size_t i = 0; i < side->size; ++i) {
        if (side->used[i]) continue;
        count(Agreement::absent);
        (facts_.isNumber(side->at(i)) ? numbersLeft : lettersLeft) = true;
      }
    comparison_.keptApart = (a_.anyUnused() && b_.anyUnused()) || (numbersLeft && !lettersLeft);
    return comparison_;
  }

  const WordFacts& facts_;
  Side a_;
  Side b_;
  Comparison comparison_;
};

}  // namespace

Comparison compareTexts(const WordFacts& facts, ComparedText a, ComparedText b) {
  return Pairing(facts, a, b).run();
}

}  // namespace palverin::suggest
