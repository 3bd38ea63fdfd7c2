#pragma once
// What a failure concerned, in words the screen's report has no room for: the
// file or setting (a full path, a queue, a variable) and the host's reason.
// The host's pieces note each failure they report; after the terminal is put
// back, the run's ending failure is told on standard error as
// "palverin: WHAT: why".

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"

namespace palverin {

struct FailureNote {
  FailureKind kind;
  std::string what;
  std::string why;
  std::size_t order = 0;  // the how-manieth note of the run
};

class FailureNotes {
 public:
  // The latest note of each kind is kept.
  void note(FailureKind kind, std::string what, std::string why);
  // The failure that ended the run (fatal report or termination texts).
  void ended(FailureKind kind) { ending_ = kind; }

  [[nodiscard]] const FailureNote* latest(FailureKind kind) const;
  // The latest of that kind among the notes made since `made()` gave `mark`.
  [[nodiscard]] const FailureNote* latestSince(FailureKind kind, std::size_t mark) const;
  [[nodiscard]] std::size_t made() const { return made_; }
  // "palverin: WHAT: why\n" for the ending failure, from its note, or with the
  // failure's message alone when nothing noted it; nothing without an ending failure.
  [[nodiscard]] std::optional<std::string> endingLine() const;

 private:
  std::vector<FailureNote> notes_;
  std::optional<FailureKind> ending_;
  std::size_t made_ = 0;
};

// "palverin: WHAT: why\n".
[[nodiscard]] std::string failureLine(std::string_view what, std::string_view why);

}  // namespace palverin
