// One merge pass, P1 to P12, written as its steps. No step looks at its own
// failure: each goes to the routing function, and the pass only follows where
// the routing sends it.

#include <string_view>

#include "driver/run_flow.h"
#include "ledger/ledger_index.h"
#include "merge/data_file_merge.h"
#include "merge/index_blanking.h"
#include "merge/number_entry.h"

namespace palverin {
namespace {

constexpr std::string_view kReadyText = "READY FOR NEXT CONCATENATION. HIT ANY KEY...";

// The pass goes on after `outcome` when the step succeeded, or when its failure
// was routed to the place that comes next here.
[[nodiscard]] bool goesOn(const std::optional<Detour>& outcome, GoOn next) {
  return !outcome || outcome->goOn == next;
}

}  // namespace

std::expected<PassEnd, Detour> RunFlow::mergePass(bool clearWindow) {
  Console& console = d_.console;
  FileTable& files = d_.files;
  const LedgerFiles ledger{console, files, steps_};
  numbersTaken_ = false;
  if (d_.notes != nullptr) notesBeforePass_ = d_.notes->made();

  if (clearWindow) {
    if (auto d = step(Step::P1ClearWindow, [&]() -> Result<void> {
          console.clearWindow();
          return {};
        }))
      return std::unexpected(*d);
  }

  // P2 and P3: the entry marks its own prompts.
  bool quit = false;
  if (auto d = stage([&]() -> Result<void> {
        PALVERIN_TRY_ASSIGN(std::optional<MergeRequest> request,
                            collectMergeRequest(console, steps_));
        quit = !request.has_value();
        if (!quit) state_.request = std::move(*request);
        return {};
      }))
    return std::unexpected(*d);
  if (quit) return PassEnd::Quit;
  numbersTaken_ = true;

  if (auto d = step(Step::P4CloseAll, [&] { return files.closeAllFiles(); }))
    return std::unexpected(*d);
  // The numbers of the whole pass are normalised here, the base's first.
  if (auto d = step(Step::P5NormaliseBase, [&]() -> Result<void> {
        state_.plan = PassPlan::of(state_.prefix, state_.request.base, state_.request.duplicates);
        return {};
      }))
    return std::unexpected(*d);
  if (auto d = arm(Step::P6ArmBaseFile, RecoveryPoint::BaseFile)) return std::unexpected(*d);

  // P7 and P8; a failure of either goes on at the append step.
  auto shown =
      step(Step::P7ShowBaseDataFile, [&] { return showBaseDataFile(ledger, state_.plan.baseDataFile); });
  if (!goesOn(shown, GoOn::AppendStep)) return std::unexpected(*shown);
  if (!shown) {
    auto closed = step(Step::P8CloseAll, [&] { return files.closeAllFiles(); });
    if (!goesOn(closed, GoOn::AppendStep)) return std::unexpected(*closed);
  }

  if (auto d = step(Step::P9OpenBaseForAppending, [&]() -> Result<void> {
        PALVERIN_TRY(journalBeginPass());
        Result<TextFile> base = openBaseForAppending(ledger, state_.plan.baseDataFile);
        if (!base) journalPassRefused();
        PALVERIN_TRY_ASSIGN(state_.baseFile, base);
        journalWatchBase();
        return {};
      }))
    return std::unexpected(*d);
  if (auto d = step(Step::P10OpenLedgerIndex, [&]() -> Result<void> {
        Result<LedgerIndex> index =
            openLedgerIndex(files, state_.prefix, state_.plan.duplicateNumbers(), &state_.indexMemory);
        if (!index) journalPassRefused();
        PALVERIN_TRY_ASSIGN(state_.index, index);
        PALVERIN_TRY(state_.plan.settle(files, state_.index));
        return journalPlanPass();
      }))
    return std::unexpected(*d);

  for (state_.currentDuplicate = 0; state_.currentDuplicate < state_.request.duplicates.size();
       ++state_.currentDuplicate) {
    if (auto d = mergeDuplicate()) return std::unexpected(*d);
  }

  if (auto d = step(Step::P12EndOfPass, [&]() -> Result<void> {
        PALVERIN_TRY(journalEndPass());
        console.showLine("");
        console.showLine(kReadyText);
        PALVERIN_TRY(console.waitKey());
        return {};
      }))
    return std::unexpected(*d);
  return PassEnd::NextPass;
}

std::optional<Detour> RunFlow::mergeDuplicate() {
  FileTable& files = d_.files;
  const LedgerFiles ledger{d_.console, files, steps_};

  // P11a: the duplicate as the plan has it (normalised at P5, checked at P10).
  // One that names the base's own data file is passed over whole, or its file
  // would be read while it is appended to.
  const PlannedDuplicate& duplicate = currentDuplicate();
  if (auto d = step(Step::P11aNormaliseDuplicate, [] { return Result<void>{}; })) return d;

  if (!duplicate.baseItself) {
    if (auto d = step(Step::P11bBlankIndexEntry,
                      [&] { return blankIndexEntry(files, state_.index, duplicate); }))
      return d;
    if (auto d = arm(Step::P11cArmDuplicateFile, RecoveryPoint::DuplicateFile)) return d;

    state_.duplicateFile = TextFile{};
    std::optional<Detour> appended;
    if (auto failure = attempt(Step::P11dAppendDuplicateDataFile, [&]() -> Result<void> {
          PALVERIN_TRY(appendDuplicateDataFile(ledger, duplicate.dataFile, state_.baseFile,
                                               state_.duplicateFile, journalDuplicateReads(),
                                               [&] { return journalAppending(); }, journalBaseSync()));
          return journalAppended();
        })) {
      // Whether the file is there decides if it may still be deleted; when
      // that cannot be told, it is taken to be there.
      const Result<bool> absent = duplicateDataFileAbsent(ledger, duplicate.dataFile);
      failure->dataFileAbsent = absent.value_or(false);
      appended = routed(*failure);
    }
    if (!goesOn(appended, GoOn::DuplicateClose)) return appended;

    auto closed = step(Step::P11eCloseDuplicateDataFile,
                       [&] { return files.closeFile(state_.duplicateFile); });
    if (!goesOn(closed, GoOn::DuplicateClose)) return closed;

    if (auto d = arm(Step::P11fArmDeletion, RecoveryPoint::Deletion)) return d;
    auto deleted = step(Step::P11gDeleteDuplicateDataFile, [&] { return takeOutDuplicate(); });
    if (!goesOn(deleted, GoOn::NextDuplicate)) return deleted;
  }

  return arm(Step::P11hArmTermination, RecoveryPoint::Termination);
}

}  // namespace palverin
