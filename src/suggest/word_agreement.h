#pragma once
// How the words of two index texts agree: each word of one paired with the
// word of the other it agrees with best, and the hard rules that keep two
// texts apart whatever their words' weights say.

#include <array>
#include <cstdint>
#include <span>

#include "suggest/word_facts.h"

namespace palverin::suggest {

// The ways a word of one text agrees with the other text. Equal words count
// by how many entries of the index hold them: agreeing on a rare surname says
// more than agreeing on SMITH or STREET.
enum class Agreement : unsigned char {
  equalRare,        // in at most kRareEntries entries
  equalUncommon,    // in at most kUncommonEntries
  equalCommon,      // in at most kCommonEntries
  equalVeryCommon,  // in more
  equalNumber,
  oneSlip,          // one edit, a scanner's misreading or a sound-alike spelling
  twoSlips,
  shortened,        // the start of the other word, three letters or more (HARDW.)
  initial,          // a single letter, the other word's first
  cut,              // the last word of a text that fills all 40 columns, cut short
  split,            // two neighbouring words that the other text writes as one
  absent,           // no word of the other text agrees with it
};
inline constexpr std::size_t kAgreements = 12;

inline constexpr int kRareEntries = 3;
inline constexpr int kUncommonEntries = 20;
inline constexpr int kCommonEntries = 200;
// Two words a letter apart that are both in this many entries or more, and
// neither kEstablishedRatio times the other, are two names (MORRIS, NORRIS).
inline constexpr int kEstablishedEntries = 4;
inline constexpr int kEstablishedRatio = 8;

// How many words of the pair agree each way.
using AgreementCounts = std::array<std::uint8_t, kAgreements>;

struct Comparison {
  AgreementCounts counts{};
  bool keptApart = false;  // a hard rule holds
};

// One text's words as compared: ids after the word table, in text order.
struct ComparedText {
  std::span<const WordId> words;
  bool fillsAllColumns;  // its last word may have been cut short
};

// The words of `a` and `b` paired, then the hard rules: texts with a word on
// each side that agrees with nothing (another given name, another initial,
// another number) are kept apart, and so are texts that differ only by
// numbers present on one side.
[[nodiscard]] Comparison compareTexts(const WordFacts& facts, ComparedText a, ComparedText b);

}  // namespace palverin::suggest
