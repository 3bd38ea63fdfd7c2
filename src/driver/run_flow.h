#pragma once
// The run's own steps, shared by the stages (run.cpp) and the merge pass
// (merge_pass.cpp).

#include <expected>
#include <optional>

#include "console/step.h"
#include "driver/fatal_report.h"
#include "driver/recovery.h"
#include "driver/run.h"
#include "driver/run_state.h"

namespace palverin {

// A failure, and where the routing sends work on.
struct Detour {
  GoOn goOn;
  FailureKind kind;
  Step step;
};

enum class PassEnd : std::uint8_t {
  NextPass,  // P12's key: back to P1
  Quit,      // an empty base entry at P2
};

class RunFlow {
 public:
  explicit RunFlow(RunDevices devices);
  [[nodiscard]] int execute();

 private:
  // Stages 1 to 5; a detour when one fails.
  [[nodiscard]] std::optional<Detour> runStages();
  // P1 to P12 (P1 left out when the base is asked again after a failed P9).
  [[nodiscard]] std::expected<PassEnd, Detour> mergePass(bool clearWindow);
  // P11a to P11h for the current duplicate.
  [[nodiscard]] std::optional<Detour> mergeDuplicate();
  [[nodiscard]] const PlannedDuplicate& currentDuplicate() const {
    return state_.plan.duplicates[state_.currentDuplicate];
  }
  // The journal's hooks into the pass (pass_journal_hooks.cpp).
  [[nodiscard]] Result<void> journalBeginPass();   // P9, before the base is opened
  void journalWatchBase();                         // P9, once the base is open
  [[nodiscard]] Result<void> journalPlanPass();    // P10, once the index is open
  [[nodiscard]] ReadWatcher* journalDuplicateReads();  // P11d, before the file is opened
  [[nodiscard]] Result<void> journalAppending();   // P11d, once the lines are written
  [[nodiscard]] Result<void> journalAppended();    // P11d, once the base is synced
  [[nodiscard]] BaseSync journalBaseSync() const;  // P11d: after each duplicate, or at P12
  [[nodiscard]] Result<void> takeOutDuplicate();   // P11g: kept aside, or deleted
  [[nodiscard]] Result<void> journalEndPass();     // P12
  void journalPassRefused();                       // P9 or P10: an opening failed
  // Tells the devices' outcome list how a pass that took its numbers ended.
  void tellOutcome(const std::expected<PassEnd, Detour>& pass);
  // T1 to T3, after the failure's message when the run ends for one.
  [[nodiscard]] int terminate();
  // Where a detour that leaves the pass ends the run.
  [[nodiscard]] int end(const Detour& detour);
  [[nodiscard]] int endAtInputEnd();

  // Marks the step (the break check) and runs it; the failure, if any.
  template <class Operation>
  [[nodiscard]] std::optional<StepFailure> attempt(Step step, Operation&& operation) {
    Result<void> done = steps_.enter(step);
    if (done) done = operation();
    if (done) return std::nullopt;
    return StepFailure{done.error(), steps_.current()};
  }
  [[nodiscard]] Detour routed(const StepFailure& failure) const {
    return Detour{route(state_.armed, failure), failure.kind, failure.step};
  }
  template <class Operation>
  [[nodiscard]] std::optional<Detour> step(Step step, Operation&& operation) {
    if (auto failure = attempt(step, operation)) return routed(*failure);
    return std::nullopt;
  }
  // A stage that marks its own steps, its first one included.
  template <class Operation>
  [[nodiscard]] std::optional<Detour> stage(Operation&& operation) {
    if (Result<void> done = operation(); !done) return routed({done.error(), steps_.current()});
    return std::nullopt;
  }
  // An arming step: only a break request can stop it.
  [[nodiscard]] std::optional<Detour> arm(Step step, RecoveryPoint point);

  [[nodiscard]] Endings endings() { return Endings{d_.console, d_.files, d_.out}; }
  // The exit status of an ending that would otherwise be a success.
  [[nodiscard]] int statusOfEnd(int status) const;

  RunDevices d_;
  StepTrail steps_;
  RunState state_;
  bool numbersTaken_ = false;  // the current pass has its base (P2 and P3 done)
  std::size_t notesBeforePass_ = 0;  // the run's notes made before the current pass
};

}  // namespace palverin
