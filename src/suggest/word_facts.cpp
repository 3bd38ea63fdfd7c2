/*
 * Works out once for each word the facts that pairing asks for again and again, so that comparing
 * two words comes down to array lookups by id. The constructor sizes the arrays, then fills them
 * in parallel, hashing the form that soundAlikeForm writes for words made of letters only.
 */
#include "suggest/word_facts.h"

#include <algorithm>

#include "suggest/in_parallel.h"
#include "suggest/text_hash.h"

namespace palverin::suggest {

std::string soundAlikeForm(std::string_view word) {
  std::string out;
  soundAlikeForm(word, out);
  return out;
}

// `word` must not point into `out`, which is emptied before `word` is read.
void soundAlikeForm(std::string_view word, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    const char next = i + 1 < word.size() ? word[i + 1] : '\0';
    const bool last = i + 1 == word.size();
    char letter = c;
    bool pair = true;
    if (c == 'R' && next == 'N') letter = 'M';
    else if (c == 'V' && next == 'V') letter = 'W';
    else if (c == 'C' && next == 'L') letter = 'D';
    else if (c == 'P' && next == 'H') letter = 'F';
    else if (c == 'C' && next == 'K') letter = 'K';
    else if (c == 'I' && next == 'E' && i + 2 == word.size()) letter = 'I';
    else pair = false;
    if (!pair && c == 'Z') letter = 'S';
    if (!pair && c == 'Y' && last) letter = 'I';
    if (pair) ++i;
    // Compared with the letter last written, not last read, so KENNY and KENNIE both give KENI.
    if (!out.empty() && out.back() == letter) continue;
    out += letter;
  }
}

// The spellings are held by reference, so `ids` must outlive this object.
WordFacts::WordFacts(const WordIds& ids, std::vector<int> entries)
    : spellings_(ids.spellings()), entries_(std::move(entries)) {
  const std::size_t n = spellings_.size();
  kinds_.resize(n);
  sounds_.resize(n);
  letterSets_.resize(n);
  givenNames_.resize(n);
  // Each word stands alone, and the pairs wait for them all.
  constexpr std::size_t kThreads = 4;
  // Each part writes only its own ids' places in arrays already sized, so no lock is needed.
  inParallel(kThreads, [&](std::size_t part) {
    const PartBounds bounds = partOf(n, kThreads, part);
    std::string form;
    for (std::size_t id = bounds.from; id < bounds.to; ++id) {
      const std::string& word = spellings_[id];
      const bool letters = !word.empty() && std::ranges::all_of(word, [](char c) { return c >= 'A' && c <= 'Z'; });
      // The first character decides: 12B counts as a number.
      const bool number = !word.empty() && word[0] >= '0' && word[0] <= '9';
      kinds_[id] = letters ? Kind::letters : number ? Kind::number : Kind::other;
      std::uint32_t set = 0;
      for (char c : word)
        if (c >= 'A' && c <= 'Z') set |= 1U << (c - 'A');
      // Repeated letters share a bit, so ANE and ANNE are zero letters apart.
      letterSets_[id] = set;
      if (letters) soundAlikeForm(word, form);
      sounds_[id] = letters ? textHash(form) : textHash(word) ^ 1;
      givenNames_[id] = letters ? givenNameKey(word) : 0;
    }
  });
}

}  // namespace palverin::suggest
