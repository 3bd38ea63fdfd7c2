#pragma once
// Host error numbers turned into failure kinds, per kind of host operation.

#include "common/failure.h"

namespace palverin {

enum class HostOperation {
  OpenForReading,   // an existing file, read only
  OpenForWriting,   // create or empty: no further file is "Too many files"
  OpenForUpdate,    // read and write, created when missing (appending, records)
  Read,
  Write,
  Sync,
  Close,
  Status,           // length, identity
  Truncate,
  Remove,
  Rename,
  LockDirectory,
};

[[nodiscard]] FailureKind failureForErrno(HostOperation operation, int error);

}  // namespace palverin
