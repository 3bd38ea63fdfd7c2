/*
 * Locks a directory through a descriptor opened on it and keeps that descriptor in a list, since
 * the lock lasts while it stays open; the destructor's closing gives the locks up.
 */
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_errors.h"

namespace palverin {

DirectoryLocks::~DirectoryLocks() {
  for (const Held& held : held_) ::close(held.descriptor);
}

Result<void> DirectoryLocks::lock(const std::string& hostDirectory) {
  // Close-on-exec: the lock stays with this process alone; the interpreter it
  // starts works under it without holding it.
  const int descriptor = ::open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return fail(failureForErrno(HostOperation::LockDirectory, errno));
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    // Closing may overwrite errno, so it is saved first.
    const int error = errno;
    ::close(descriptor);
    return fail(failureForErrno(HostOperation::Status, error));
  }
  const FileIdentity identity{static_cast<std::uint64_t>(status.st_dev),
                              static_cast<std::uint64_t>(status.st_ino)};
  // This must come before flock: a descriptor from a second open would conflict with the lock
  // already held, even within one process. The identity is compared and not the path, so another
  // spelling of the same directory is recognized.
  for (const Held& held : held_) {
    if (held.identity == identity) {
      ::close(descriptor);
      return {};
    }
  }
  int result = 0;
  do {
    result = ::flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int error = errno;
    ::close(descriptor);
    return fail(failureForErrno(HostOperation::LockDirectory, error));
  }
  held_.push_back({descriptor, identity});
  return {};
}

}  // namespace palverin
