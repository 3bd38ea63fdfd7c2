#include "driver/run.h"

#include <string_view>

#include "driver/run_flow.h"
#include "ledger/ledger_files.h"
#include "ledger/ledger_prefix.h"
#include "ledger/prepare_index.h"
#include "listing/listing.h"
#include "merge/number_entry.h"

namespace palverin {
namespace {

constexpr std::string_view kTerminatedText = "PROGRAM EXECUTION HAS BEEN TERMINATED. HIT ANY KEY.";
constexpr std::string_view kRunAgainText =
    "TO RUN AGAIN, SIMPLY TYPE PALVERIN AT LEDGER SUBDIRECTORY.";

// Keeps a second copy of the program out of the ledger directory for the rest
// of the run; the directory is that of the index, whose name must keep the rules.
Result<void> lockLedgerDirectory(FileTable& files, std::string_view prefix) {
  return files.lockDirectoryOf(indexFileName(prefix));
}

}  // namespace

int runProgram(RunDevices devices) { return RunFlow(devices).execute(); }

RunFlow::RunFlow(RunDevices devices) : d_(devices), steps_(devices.console.keys()) {
  d_.files.attachStream(d_.printer);  // closing all files ends the printer stream too
  d_.files.noticeBreaksFrom(devices.console.keys());
}

int RunFlow::execute() {
  if (auto failed = runStages()) return end(*failed);
  bool clearWindow = true;
  for (;;) {
    const std::expected<PassEnd, Detour> pass = mergePass(clearWindow);
    tellOutcome(pass);
    if (pass) {
      if (*pass == PassEnd::Quit) return terminate();
      clearWindow = true;
      continue;
    }
    if (pass.error().goOn != GoOn::BaseEntryAgain) return end(pass.error());
    // The message stays visible above the base prompt asked again.
    d_.console.showLine(failureMessage(pass.error().kind));
    clearWindow = false;
  }
}

void RunFlow::tellOutcome(const std::expected<PassEnd, Detour>& pass) {
  if (d_.outcomes == nullptr || !numbersTaken_) return;
  if (pass) {
    d_.outcomes->push_back({});
    return;
  }
  // A break or the end of the keys is no failure of the pass: it was stopped.
  const FailureKind kind = pass.error().kind;
  if (kind == FailureKind::BreakRequested || kind == FailureKind::InputExhausted) return;
  const FailureNote* note = d_.notes != nullptr ? d_.notes->latestSince(kind, notesBeforePass_) : nullptr;
  d_.outcomes->push_back({kind, pass.error().goOn == GoOn::BaseEntryAgain,
                          note != nullptr ? std::optional<FailureNote>(*note) : std::nullopt});
}

std::optional<Detour> RunFlow::runStages() {
  Console& console = d_.console;
  FileTable& files = d_.files;
  if (auto d = step(Step::ClearScreen, [&]() -> Result<void> {
        console.clearWindow();
        return {};
      }))
    return d;
  if (auto d = step(Step::ConfigurationRead, [&]() -> Result<void> {
        PALVERIN_TRY_ASSIGN(state_.prefix, readDirectoryPrefix(files));
        return {};
      }))
    return d;
  if (auto d = step(Step::LockLedgerDirectory,
                    [&] { return lockLedgerDirectory(files, state_.prefix); }))
    return d;
  // Index preparation and the listing mark their own steps.
  if (auto d = stage([&] {
        return prepareIndex(state_.prefix, console, files, d_.runner, steps_);
      }))
    return d;
  if (auto d = stage([&] {
        return printListing(state_.prefix, console, files, d_.printer, steps_);
      }))
    return d;
  return step(Step::InstructionBlock, [&] { return showInstructionBlock(console); });
}

int RunFlow::terminate() {
  Console& console = d_.console;
  // A run that ends for a failure says which; an empty base entry ends silently.
  if (state_.endingFailure) console.showLine(failureMessage(*state_.endingFailure));
  if (auto d = step(Step::T1TerminationTexts, [&]() -> Result<void> {
        console.showLine("");
        console.showLine(kTerminatedText);
        console.showLine(kRunAgainText);
        return {};
      }))
    return end(*d);
  if (auto d = step(Step::T2KeyWait, [&]() -> Result<void> {
        PALVERIN_TRY(console.waitKey());
        return {};
      }))
    return end(*d);
  if (auto d = step(Step::T3CloseAll, [&] { return d_.files.closeAllFiles(); })) return end(*d);
  return statusOfEnd(kExitSuccess);
}

int RunFlow::end(const Detour& detour) {
  const bool failureEnding = detour.goOn != GoOn::BreakEnding && detour.goOn != GoOn::InputEnd;
  if (d_.notes != nullptr && failureEnding) d_.notes->ended(detour.kind);
  switch (detour.goOn) {
    case GoOn::Termination:
      state_.endingFailure = detour.kind;
      return terminate();
    case GoOn::BreakEnding:
      return statusOfEnd(endAfterBreak(endings(), detour.step));
    case GoOn::InputEnd:
      return endAtInputEnd();
    case GoOn::FatalReport:
      return reportFatalFailure(endings(), detour.kind, detour.step);
    case GoOn::AppendStep:
    case GoOn::DuplicateClose:
    case GoOn::NextDuplicate:
    case GoOn::BaseEntryAgain:
      break;  // places inside a pass: the pass itself goes on there
  }
  return reportFatalFailure(endings(), detour.kind, detour.step);
}

int RunFlow::endAtInputEnd() {
  // Redirected input ran out at a key wait: a normal end, nothing shown.
  if (!closeAllAtEnding(endings(), steps_.current())) {
    keyWaitForReturn(endings());
    return kExitFailure;
  }
  return statusOfEnd(kExitSuccess);
}

int RunFlow::statusOfEnd(int status) const {
  return state_.endingFailure && status == kExitSuccess ? kExitFailure : status;
}

std::optional<Detour> RunFlow::arm(Step step, RecoveryPoint point) {
  return this->step(step, [&]() -> Result<void> {
    state_.armed = point;
    return {};
  });
}

}  // namespace palverin
