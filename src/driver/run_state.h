#pragma once
// What the run keeps from start to end.

#include <cstddef>
#include <optional>
#include <string>

#include "common/failure.h"
#include "driver/recovery.h"
#include "files/file_table.h"
#include "ledger/ledger_index.h"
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
  // The numbers as the pass uses them (normalised at P5 and P11a), their data
  // files' names, and the duplicate's data file, open only from P11d to P11e.
  std::string base;
  DataFile baseDataFile;
  std::string duplicate;
  DataFile duplicateDataFile;
  TextFile duplicateFile;
  // The failure the run is ending for, once one goes on at T1: the run then
  // never exits 0.
  std::optional<FailureKind> endingFailure;
};

}  // namespace palverin
