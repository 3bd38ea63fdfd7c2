#include "driver/recovery.h"

#include <array>
#include <optional>

namespace palverin {
namespace {

// Which failures of a covered stretch a row takes.
enum class When : std::uint8_t {
  Always,
  FileAbsent,   // the duplicate's data file is not there
  FilePresent,  // it is there: it must not be deleted after a failed copy
};

struct Stretch {
  Step from;
  Step to;
  [[nodiscard]] constexpr bool holds(Step step) const { return from <= step && step <= to; }
};

// Interruptions travel the failure road but belong to no stretch.
struct Interruption {
  FailureKind kind;
  GoOn goOn;
};

constexpr std::array kInterruptions{
    Interruption{FailureKind::BreakRequested, GoOn::BreakEnding},  // whatever point is armed
    Interruption{FailureKind::InputExhausted, GoOn::InputEnd},
};

// The recovery points: what each covers from its arming, and where work goes on.
struct Cover {
  RecoveryPoint point;
  Stretch covers;
  When when;
  GoOn goOn;
};

using enum Step;

// One step alone.
constexpr Stretch only(Step step) { return {step, step}; }

constexpr std::array kRecoveryPoints{
    //    point                         covers                                 when               work goes on at
    Cover{RecoveryPoint::BaseFile,      {P7ShowBaseDataFile, P8CloseAll},      When::Always,      GoOn::AppendStep},
    Cover{RecoveryPoint::DuplicateFile, only(P11dAppendDuplicateDataFile),     When::FileAbsent,  GoOn::DuplicateClose},
    Cover{RecoveryPoint::DuplicateFile, only(P11dAppendDuplicateDataFile),     When::FilePresent, GoOn::Termination},
    Cover{RecoveryPoint::DuplicateFile, only(P11eCloseDuplicateDataFile),      When::Always,      GoOn::DuplicateClose},
    Cover{RecoveryPoint::Deletion,      only(P11gDeleteDuplicateDataFile),     When::Always,      GoOn::NextDuplicate},
    // Termination (armed at P11h) covers nothing of its own: what follows it
    // goes to termination by the rows below.
};

// Failures outside those stretches.
enum class Armed : std::uint8_t {
  Nothing,  // no point armed yet: the first pass has not reached P6
  Any,      // some point is armed (or it makes no difference)
};

struct Outside {
  Stretch steps;
  Armed armed;
  GoOn goOn;
};

constexpr std::array kOutsideStretches{
    //      steps                                     armed           on a failure
    Outside{{ClearScreen, P5NormaliseBase},           Armed::Nothing, GoOn::FatalReport},     // steps 1 to 5, P1 to P5 of the first pass
    Outside{only(P9OpenBaseForAppending),             Armed::Any,     GoOn::BaseEntryAgain},  // never the failing open again
    Outside{{P10OpenLedgerIndex, P11bBlankIndexEntry}, Armed::Any,    GoOn::Termination},     // up to each duplicate's P11b
    Outside{only(P12EndOfPass),                       Armed::Any,     GoOn::Termination},     // the end of any pass
    Outside{{P1ClearWindow, P5NormaliseBase},         Armed::Any,     GoOn::Termination},     // the next pass, or the base asked again
    Outside{{T1TerminationTexts, EndingCloseAll},     Armed::Any,     GoOn::FatalReport},     // the closing at T3 included
};

[[nodiscard]] bool takes(When when, const StepFailure& failure) {
  switch (when) {
    case When::Always: return true;
    case When::FileAbsent: return failure.dataFileAbsent;
    case When::FilePresent: return !failure.dataFileAbsent;
  }
  return false;
}

[[nodiscard]] bool matches(Armed armed, RecoveryPoint point) {
  return armed == Armed::Any || point == RecoveryPoint::None;
}

}  // namespace

GoOn route(RecoveryPoint armed, const StepFailure& failure) {
  for (const Interruption& row : kInterruptions)
    if (row.kind == failure.kind) return row.goOn;
  for (const Cover& row : kRecoveryPoints)
    if (row.point == armed && row.covers.holds(failure.step) && takes(row.when, failure))
      return row.goOn;
  for (const Outside& row : kOutsideStretches)
    if (row.steps.holds(failure.step) && matches(row.armed, armed)) return row.goOn;
  return GoOn::FatalReport;  // a failure that nothing takes
}

}  // namespace palverin
