#pragma once
// A review worked without its screen, one character a key, for tests and the
// fuzz target: y accept, n reject, 1-9 a member out or in, b the member at
// the pointer made the base, u/d the pointer up/down, >/< the next/previous
// group. Characters of no key are passed over.

#include <string_view>

#include "suggest/review.h"

namespace palverin::testing {

inline void playReview(suggest::Review& review, std::string_view script) {
  for (const char key : script) {
    switch (key) {
      case 'y': (void)review.accept(); break;
      case 'n': (void)review.reject(); break;
      case 'b': (void)review.makeBase(review.cursor()); break;
      case 'u': (void)review.moveCursor(-1); break;
      case 'd': (void)review.moveCursor(1); break;
      case '>': (void)review.next(); break;
      case '<': (void)review.previous(); break;
      default:
        if (key >= '1' && key <= '9') (void)review.toggle(static_cast<std::size_t>(key - '1'));
        break;
    }
  }
}

// What a review has decided, to compare two reviews by: a rejected group's
// base and members do not count.
inline bool sameDecisions(const suggest::Review& a, const suggest::Review& b) {
  if (a.groupCount() != b.groupCount()) return false;
  for (std::size_t g = 0; g < a.groupCount(); ++g) {
    const suggest::ReviewGroup& x = a.groupAt(g);
    const suggest::ReviewGroup& y = b.groupAt(g);
    if (x.decision != y.decision) return false;
    if (x.decision != suggest::Decision::rejected && (x.base != y.base || x.included != y.included)) return false;
  }
  return true;
}

}  // namespace palverin::testing
