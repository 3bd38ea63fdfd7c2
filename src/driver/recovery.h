#pragma once
// The recovery points of a merge pass, and the one place that decides where work
// goes on after a failed step.

#include <cstdint>

#include "common/failure.h"
#include "console/step.h"

namespace palverin {

// Armed by the pass's own steps P6, P11c, P11f and P11h; at most one at a time,
// and nothing disarms: the last one armed stays armed across passes.
enum class RecoveryPoint : std::uint8_t {
  None,
  BaseFile,
  DuplicateFile,
  Deletion,
  Termination,
};

// Where work goes on after a failure.
enum class GoOn : std::uint8_t {
  AppendStep,      // P9: the base's data file was not (fully) shown
  DuplicateClose,  // P11e, then P11f: the duplicate's data file is not there
  NextDuplicate,   // P11h, then the next duplicate: the deletion is ignored
  BaseEntryAgain,  // the message, then P2 of a new pass without clearing the window
  Termination,     // the message, then T1 to T3
  FatalReport,     // the report, the key wait for return, exit
  BreakEnding,     // "*Break*", the key wait for return, exit
  InputEnd,        // redirected input has run out at a key wait: the run ends
};

// What the run knows about a failure when it routes it.
struct StepFailure {
  FailureKind kind;
  Step step;  // the failing step, as the trail marked it
  // At P11d only: the duplicate's data file truly is not there (or its name is
  // refused). Decided by looking, not by the failure number: a file that exists
  // but cannot be opened must never reach the deletion.
  bool dataFileAbsent = false;
};

[[nodiscard]] GoOn route(RecoveryPoint armed, const StepFailure& failure);

}  // namespace palverin
