#pragma once
// How the words of two index texts agree: each word of one paired with the
// word of the other it agrees with best, and the hard rules that keep two
// texts apart whatever their words' weights say.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "suggest/word_facts.h"

namespace palverin::suggest {

// The ways a word of one text agrees with the other text. Equal words count
// by how many entries of the index hold them: agreeing on a rare surname says
// more than agreeing on SMITH or STREET.
enum class Agreement : unsigned char {
  equalRare,        // in at most kRareEntries entries (a lone letter counts as very common)
  equalUncommon,    // in at most kUncommonEntries
  equalCommon,      // in at most kCommonEntries
  equalVeryCommon,  // in more
  equalNumber,
  oneSlip,          // one edit, a scanner's misreading or a sound-alike spelling
  twoSlips,         // or three in a long word
  shortened,        // the start of the other word, three letters or more (HARDW.), or a
                    // given name's short form (BILL, WILLIAM)
  initial,          // a single letter, the first of the other word, a given name
  cut,              // the last word of a text that fills all 40 columns, cut short
  split,            // two neighbouring words that the other text writes as one
  absent,           // no word of the other text agrees with it, while the other text too
                    // has such words: a run of neighbouring words counts once
};
inline constexpr std::size_t kAgreements = 12;

inline constexpr int kRareEntries = 3;
inline constexpr int kUncommonEntries = 20;
inline constexpr int kCommonEntries = 200;
// Two words a letter apart that are both in this many entries or more, and
// neither kEstablishedRatio times the other, are two names (MORRIS, NORRIS).
inline constexpr int kEstablishedEntries = 3;
inline constexpr int kEstablishedRatio = 8;

// How many words of the pair agree each way.
using AgreementCounts = std::array<std::uint8_t, kAgreements>;

struct Comparison {
  AgreementCounts counts{};
  bool keptApart = false;  // a hard rule holds
  // To be checked whatever the score: a slip in a word's first letter (two
  // rare names, MORRIS and NORRIS, look just like it), or words on one side
  // only (a number, a street, a given name: no evidence either way).
  bool checkAtMost = false;
  bool oneSided = false;  // words agree with nothing on one side only
};

// One text's words as compared: ids after the word table, in text order.
struct ComparedText {
  std::span<const WordId> words;
  bool fillsAllColumns;  // its last word may have been cut short
};

// The words of `a` and `b` paired, then the hard rules: texts with a word on
// each side that agrees with nothing (another given name, another initial,
// another number) are kept apart, and so are texts where a given name of one
// agrees with nothing while its initial stands for the other's given name
// (KENNETH R beside RONNIE). Words on one side only count for nothing.
[[nodiscard]] Comparison compareTexts(const WordFacts& facts, ComparedText a, ComparedText b);

// How word `id` agrees with itself: what a text's words could reach.
[[nodiscard]] Agreement equalAgreementOf(const WordFacts& facts, WordId id);

// One word of `a` and the word of `b` it agreed with (two neighbouring words
// of one side for a split), or a word of one side that agreed with nothing
// or was lost at the cut (the other side's place kNoWord).
struct WordPairing {
  static constexpr std::uint8_t kNoWord = 0xFF;
  std::uint8_t a = kNoWord;
  std::uint8_t b = kNoWord;
  std::uint8_t count = 1;  // words of the side that wrote them apart: 2 for a split
  bool splitOnA = false;   // the split words are a's
  Agreement how;
};

// What a plan and a review show of a pair: the comparison and, word by word,
// how it came about.
struct Explanation {
  Comparison comparison;
  std::vector<WordPairing> words;  // a's words in order, then b's missing ones
};
[[nodiscard]] Explanation explainTexts(const WordFacts& facts, ComparedText a, ComparedText b);

}  // namespace palverin::suggest
