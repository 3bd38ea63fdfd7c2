#pragma once
// The copy itself: the bytes of one file put in the place of another, written
// beside it under a temporary name, synced and renamed, so that a copy that
// fails leaves the old destination whole.

#include <expected>

#include "common/failure.h"
#include "files/dos_name.h"
#include "files/host_files.h"

namespace palverin::command {

enum class CopyProblem {
  SourceMissing,   // the source cannot be found
  OntoItself,      // source and destination are one file
  AccessDenied,    // the destination may not be replaced
  Other,           // the failure kind says it
};

struct CopyFailure {
  CopyProblem problem;
  FailureKind kind;
};

[[nodiscard]] std::expected<void, CopyFailure> copyFile(HostFiles& host, const DosName& source,
                                                         const DosName& destination);

}  // namespace palverin::command
