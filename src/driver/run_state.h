#pragma once
// What the run keeps from start to end.

#include <cstddef>
#include <optional>
#include <string>

#include "common/failure.h"
#include "driver/recovery.h"
#include "files/file_table.h"
#include "ledger/ledger_index.h"
#include "ledger/pass_plan.h"
#include "merge/data_file_merge.h"
#include "merge/number_entry.h"

namespace palverin {

struct RunState {
  std::string prefix;                                 // the configuration read's result
  MergeRequest request;                               // rebuilt in every pass
  RecoveryPoint armed = RecoveryPoint::None;          // nothing disarms
  std::size_t currentDuplicate = 0;                   // position in request.duplicates
  TextFile baseFile;                                  // open for appending from P9
  LedgerIndex index;                                  // open from P10
  // LEDGER.NDX as the run last read or wrote it, kept from pass to pass.
  IndexMemory indexMemory;
  // The facts of the pass: its numbers and their data files from P5, each
  // duplicate's index record and the rest from P10.
  PassPlan plan;
  // The current duplicate's data file, open only from P11d to P11e.
  TextFile duplicateFile;
  // The failure the run is ending for, once one goes on at T1: the run then
  // never exits 0.
  std::optional<FailureKind> endingFailure;
};

}  // namespace palverin
