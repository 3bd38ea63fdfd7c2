/*
 * Opens a directory once and keeps the descriptor, through which an entry can be checked against a
 * known identity before and after a rename. The two free functions take plain paths and hold
 * nothing open.
 */
#include "platform/directory_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_errors.h"

namespace palverin {

Result<DirectoryHandle> DirectoryHandle::open(const std::string& path, bool noFollow) {
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0);
  int descriptor = -1;
  do {
    descriptor = ::open(path.c_str(), flags);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor >= 0) return DirectoryHandle(descriptor);
  // A link, a file or a FIFO where a directory of our own belongs.
  if (errno == ELOOP || errno == ENOTDIR) return fail(FailureKind::PathFileAccessError);
  return fail(failureForErrno(HostOperation::OpenForUpdate, errno));
}

DirectoryHandle::~DirectoryHandle() {
  // A moved-from handle carries -1, so only the handle that took the descriptor over closes it.
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool DirectoryHandle::holds(const std::string& entry, FileIdentity file) const {
  struct stat status {};
  if (::fstatat(descriptor_, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  // Inode numbers repeat across file systems, so the device must match too.
  return S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_dev) == file.device &&
         static_cast<std::uint64_t>(status.st_ino) == file.inode;
}

EntryKind entryKindAt(const std::string& path) {
  struct stat status {};
  // Only ENOENT counts as missing; after another failure, such as EACCES, the entry may still
  // exist.
  if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT ? EntryKind::Missing : EntryKind::Other;
  if (S_ISREG(status.st_mode)) return EntryKind::File;
  if (S_ISDIR(status.st_mode)) return EntryKind::Directory;
  return EntryKind::Other;
}

std::string entryNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "/data/led.dat" gives "led.dat"; a trailing slash gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace palverin
