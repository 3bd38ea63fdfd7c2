#pragma once
// System calls that a signal may interrupt before they did anything, and the
// directory sync that makes a new or renamed entry durable: shared by the
// host's files and the files the platform writes whole (plans, PDF documents).

#include <dirent.h>

#include <cerrno>
#include <string>

#include "platform/host_errors.h"

namespace palverin {

// The call, tried again while it fails with EINTR.
template <class Call>
int retried(Call&& call) {
  int result = -1;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// The directory opened for reading its entries, tried again while the opening
// fails with EINTR; nullptr (errno set) when it cannot be.
[[nodiscard]] DIR* openDirectoryStream(const std::string& path);

// A new or renamed entry is only durable once its directory is on the disk
// too. Returns the errno of a failed sync (EINVAL included), 0 otherwise; a
// directory that cannot be opened (no read permission) is left unsynced.
[[nodiscard]] int syncDirectory(const std::string& path);

// The directory part of a host path ("." for a bare name).
[[nodiscard]] std::string directoryOf(const std::string& path);

// A step of putting a file in place that failed, with its errno; error 0
// when every step succeeded.
struct StepError {
  HostOperation operation = HostOperation::Sync;
  int error = 0;
};

// A file written to `temporary` (open as `fd`) put in place of `path`:
// synced, closed, renamed, then its directory synced as far as it can be.
// `fd` is closed either way; `temporary` is left to the caller.
[[nodiscard]] StepError replaceWithTemporary(int fd, const std::string& temporary, const std::string& path);

}  // namespace palverin
