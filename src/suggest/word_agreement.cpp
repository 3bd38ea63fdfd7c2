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
constexpr std::size_t kShortestThreeSlips = 9;  // the shorter word of three slips
constexpr std::size_t kShortestContext = 3;     // a word that gives a slip between rare words context

constexpr std::uint8_t kNoPartner = 0xFF;

struct Side {
  ComparedText text;
  std::size_t size;
  std::array<bool, kMostWords> used{};
  std::array<std::uint8_t, kMostWords> partner = filledWith(kNoPartner);  // the other text's word
  std::array<Agreement, kMostWords> how{};  // of the used words

  static std::array<std::uint8_t, kMostWords> filledWith(std::uint8_t value) {
    std::array<std::uint8_t, kMostWords> a{};
    a.fill(value);
    return a;
  }

  [[nodiscard]] WordId at(std::size_t i) const { return text.words[i]; }
  [[nodiscard]] bool isLast(std::size_t i) const { return i + 1 == size; }
  [[nodiscard]] bool anyUnused() const { return std::ranges::any_of(std::span(used).first(size), std::logical_not{}); }
};

Agreement equalAgreement(const WordFacts& facts, WordId id) {
  if (facts.isNumber(id)) return Agreement::equalNumber;
  // A lone letter says little, however few entries hold it.
  if (facts.spelling(id).size() == 1) return Agreement::equalVeryCommon;
  const int entries = facts.entries(id);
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
  const std::size_t shorter = std::min(a.size(), b.size());
  // Three edits only in a long word whose first letter stands (counted as two).
  const bool three = shorter >= kShortestThreeSlips && a[0] == b[0];
  if (longer - shorter > (three ? 3U : 2U) || facts.lettersApart(x, y) > (three ? 6 : kMostLettersApart)) return 0;
  if (oneEditApart(a, b)) return 1;
  if (shorter < kShortestTwoSlips) return 0;
  const int edits = editDistance(a, b, three ? 3 : 2);
  return edits == 2 || (three && edits == 3) ? 2 : 0;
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
    pairShortForms();  // before the slips: BILL and WILL are one name, not a slip
    pairSlips();
    pairStarts(a_, b_);
    pairStarts(b_, a_);
    pairBeyondCut(a_, b_);
    pairBeyondCut(b_, a_);
    return finish();
  }

  // After run(): how each word came to be paired, or not.
  [[nodiscard]] std::vector<WordPairing> wordPairings() const {
    std::vector<WordPairing> out;
    const Side& x = a_;
    const Side& y = b_;
    auto at = [](std::size_t i) { return static_cast<std::uint8_t>(i); };
    for (std::size_t i = 0; i < x.size; ++i) {
      const std::uint8_t j = x.partner[i];
      if (!x.used[i] || j == kNoPartner) {
        out.push_back({at(i), WordPairing::kNoWord, 1, false, x.used[i] ? x.how[i] : Agreement::absent});
        continue;
      }
      // A split comes as one pairing: a's two words for one of b's, or b's
      // two for one of a's (then at the first).
      const bool aSplit = x.how[i] == Agreement::split && i + 1 < x.size && x.partner[i + 1] == j;
      const bool bSplit = x.how[i] == Agreement::split && j + 1U < y.size && y.partner[j + 1U] == i;
      out.push_back({at(i), j, static_cast<std::uint8_t>(aSplit || bSplit ? 2 : 1), aSplit, x.how[i]});
      if (aSplit) ++i;
    }
    for (std::size_t j = 0; j < y.size; ++j)
      if (!y.used[j] || y.partner[j] == kNoPartner)
        out.push_back({WordPairing::kNoWord, at(j), 1, false, y.used[j] ? y.how[j] : Agreement::absent});
    return out;
  }

 private:
  void count(Agreement agreement) { ++comparison_.counts[static_cast<std::size_t>(agreement)]; }
  static void pair(Side& x, std::size_t i, Side& y, std::size_t j, Agreement how) {
    x.used[i] = y.used[j] = true;
    x.partner[i] = static_cast<std::uint8_t>(j);
    y.partner[j] = static_cast<std::uint8_t>(i);
    x.how[i] = y.how[j] = how;
  }
  [[nodiscard]] std::string_view spelling(const Side& side, std::size_t i) const { return facts_.spelling(side.at(i)); }
  [[nodiscard]] bool letters(const Side& side, std::size_t i) const { return facts_.isLetters(side.at(i)); }

  void pairEqual() {
    for (std::size_t i = 0; i < a_.size; ++i)
      for (std::size_t j = 0; j < b_.size; ++j)
        if (!b_.used[j] && a_.at(i) == b_.at(j)) {
          const Agreement how = equalAgreement(facts_, a_.at(i));
          pair(a_, i, b_, j, how);
          count(how);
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
        pair(two, i, one, j, Agreement::split);
        pair(two, i + 1, one, j, Agreement::split);
        count(Agreement::split);
        break;
      }
    }
  }

  // Whether `side` has a word besides its `i`th that a slip between two
  // words found once can go by (ZYGMUND Q and ZYGMUNT Q stay apart).
  [[nodiscard]] bool hasContext(const Side& side, std::size_t i) const {
    for (std::size_t k = 0; k < side.size; ++k)
      if (k != i && letters(side, k) && spelling(side, k).size() >= kShortestContext) return true;
    return false;
  }

  // The closest unpaired words first: one slip before two.
  void pairSlips() {
    for (int wanted = 1; wanted <= 2; ++wanted)
      for (std::size_t i = 0; i < a_.size; ++i)
        for (std::size_t j = 0; j < b_.size && !a_.used[i]; ++j) {
          if (b_.used[j] || slipsBetween(facts_, a_.at(i), b_.at(j)) != wanted) continue;
          if (twoNames(facts_, a_.at(i), b_.at(j))) continue;
          const bool bothOnce = facts_.entries(a_.at(i)) == 1 && facts_.entries(b_.at(j)) == 1;
          if (bothOnce && !hasContext(a_, i) && !hasContext(b_, j)) continue;
          const Agreement how = wanted == 1 ? Agreement::oneSlip : Agreement::twoSlips;
          pair(a_, i, b_, j, how);
          count(how);
          if (spelling(a_, i)[0] != spelling(b_, j)[0]) comparison_.checkAtMost = true;
        }
  }

  // A given name and its short form (BILL, WILLIAM; KEN, KENNY).
  void pairShortForms() {
    for (std::size_t i = 0; i < a_.size; ++i)
      for (std::size_t j = 0; j < b_.size && !a_.used[i]; ++j) {
        if (b_.used[j] || !facts_.sameGivenName(a_.at(i), b_.at(j))) continue;
        pair(a_, i, b_, j, Agreement::shortened);
        count(Agreement::shortened);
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
        Agreement how{};
        if (cutShort) {  // the column explains it; an initial or a shortening would not
          if (j < after || !(starts || cutAfterSlip(start, word))) continue;
          how = Agreement::cut;
        } else if (starts && start.size() == 1) {
          // An initial stands for a given name, not for a place, a trade or
          // another surname of the text (ASHCOMBE F DAIRY, ASHCOMBE FIELD DAIRY).
          if (!facts_.isGivenName(longer.at(j))) continue;
          how = Agreement::initial;
        } else if (starts && start.size() >= kShortestShortening && !names) {
          how = Agreement::shortened;
        } else {
          continue;
        }
        count(how);
        pair(shorter, i, longer, j, how);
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
        other.how[j] = Agreement::cut;
        count(Agreement::cut);
      }
  }

  // A given name of `side` that agrees with nothing while an initial of
  // `side` stands for the other text's given name: KENNETH R is not RONNIE.
  [[nodiscard]] bool initialBesideOtherName(const Side& side) const {
    bool initial = false;
    bool lostName = false;
    for (std::size_t i = 0; i < side.size; ++i) {
      initial = initial || (side.used[i] && side.how[i] == Agreement::initial && spelling(side, i).size() == 1);
      lostName = lostName || (!side.used[i] && facts_.isGivenName(side.at(i)));
    }
    return initial && lostName;
  }

  // Words found nowhere in the other text. On both sides, two accounts
  // (AMBER / SARSHA, J / K, 12 / 14): each run of them counts as missing. On
  // one side only, what one text adds (a street, a given name, a cross
  // street, a number) is missing from the other, not different: it counts
  // for nothing either way, and the pair is to be checked.
  Comparison finish() {
    const bool oneSided = a_.anyUnused() != b_.anyUnused();
    for (Side* side : {&a_, &b_}) {
      bool inRun = false;
      for (std::size_t i = 0; i < side->size; ++i) {
        if (side->used[i]) {
          inRun = false;
          continue;
        }
        if (!inRun && !oneSided) count(Agreement::absent);
        inRun = true;
      }
    }
    comparison_.checkAtMost = comparison_.checkAtMost || oneSided;
    comparison_.oneSided = oneSided;
    comparison_.keptApart =
        (a_.anyUnused() && b_.anyUnused()) || initialBesideOtherName(a_) || initialBesideOtherName(b_);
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

Agreement equalAgreementOf(const WordFacts& facts, WordId id) { return equalAgreement(facts, id); }

Explanation explainTexts(const WordFacts& facts, ComparedText a, ComparedText b) {
  Pairing pairing(facts, a, b);
  Explanation out{pairing.run(), {}};
  out.words = pairing.wordPairings();
  return out;
}

}  // namespace palverin::suggest
