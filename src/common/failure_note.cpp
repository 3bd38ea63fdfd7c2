/*
 * Holds at most one note per failure kind, stamped from a running count, and words the ending
 * failure's line from it.
 */
#include "common/failure_note.h"

#include <algorithm>

namespace palverin {

void FailureNotes::note(FailureKind kind, std::string what, std::string why) {
  // Erased first because latest() returns the first match, which would otherwise be the older
  // note.
  std::erase_if(notes_, [kind](const FailureNote& n) { return n.kind == kind; });
  notes_.push_back({kind, std::move(what), std::move(why), ++made_});
}

const FailureNote* FailureNotes::latest(FailureKind kind) const {
  const auto found = std::ranges::find(notes_, kind, &FailureNote::kind);
  // Points into the vector, so the next note() may invalidate it.
  return found == notes_.end() ? nullptr : &*found;
}

const FailureNote* FailureNotes::latestSince(FailureKind kind, std::size_t mark) const {
  const FailureNote* found = latest(kind);
  // With mark 3, order 3 is too old and 4 counts; orders start at 1, so mark 0 admits any note.
  return found != nullptr && found->order > mark ? found : nullptr;
}

std::optional<std::string> FailureNotes::endingLine() const {
  if (!ending_) return std::nullopt;
  if (const FailureNote* found = latest(*ending_)) return failureLine(found->what, found->why);
  return "palverin: " + std::string(failureMessage(*ending_)) + "\n";
}

std::string failureLine(std::string_view what, std::string_view why) {
  return "palverin: " + std::string(what) + ": " + std::string(why) + "\n";
}

}  // namespace palverin
