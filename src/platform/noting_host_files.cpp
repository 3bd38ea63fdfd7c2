#include "platform/noting_host_files.h"

#include <cerrno>
#include <cstring>

namespace palverin {

std::string hostReason(FailureKind kind, int error) {
  switch (kind) {
    case FailureKind::FileNotFound:
      return std::strerror(ENOENT);
    case FailureKind::PathNotFound:
      return "a directory of the path does not exist";
    case FailureKind::FileAlreadyExists:
      return std::strerror(EEXIST);
    case FailureKind::PathFileAccessError:
      if (error == 0) return "not a regular file, or marked read-only";
      break;
    default:
      break;
  }
  if (error != 0) return std::strerror(error);
  return std::string(failureMessage(kind));
}

template <class T, class Call>
Result<T> NotingHostFiles::noting(const std::string& what, Call&& call) {
  errno = 0;
  Result<T> result = call();
  if (!result) notes_.note(result.error(), what, hostReason(result.error(), errno));
  return result;
}

std::string NotingHostFiles::pathOf(const DosName& name) const { return host_.hostPathText(name); }

std::string NotingHostFiles::pathOf(int handle) const {
  const auto found = openPaths_.find(handle);
  return found == openPaths_.end() ? "an open file" : found->second;
}

Result<HostFile> NotingHostFiles::open(const DosName& name, HostOpen how) {
  const std::string path = pathOf(name);
  Result<HostFile> opened = noting<HostFile>(path, [&] { return host_.open(name, how); });
  if (opened) openPaths_[opened->handle] = path;
  return opened;
}

Result<std::size_t> NotingHostFiles::readAt(int handle, std::uint64_t offset, std::span<char> buffer) {
  return noting<std::size_t>(pathOf(handle), [&] { return host_.readAt(handle, offset, buffer); });
}

Result<void> NotingHostFiles::writeAt(int handle, std::uint64_t offset, std::span<const char> bytes) {
  return noting<void>(pathOf(handle), [&] { return host_.writeAt(handle, offset, bytes); });
}

Result<std::uint64_t> NotingHostFiles::length(int handle) {
  return noting<std::uint64_t>(pathOf(handle), [&] { return host_.length(handle); });
}

Result<void> NotingHostFiles::truncate(int handle, std::uint64_t length) {
  return noting<void>(pathOf(handle), [&] { return host_.truncate(handle, length); });
}

Result<void> NotingHostFiles::sync(int handle) {
  return noting<void>(pathOf(handle), [&] { return host_.sync(handle); });
}

Result<void> NotingHostFiles::close(int handle) {
  const std::string path = pathOf(handle);
  openPaths_.erase(handle);
  return noting<void>(path, [&] { return host_.close(handle); });
}

Result<FileIdentity> NotingHostFiles::identity(int handle) {
  return noting<FileIdentity>(pathOf(handle), [&] { return host_.identity(handle); });
}

Result<bool> NotingHostFiles::exists(const DosName& name) {
  return noting<bool>(pathOf(name), [&] { return host_.exists(name); });
}

Result<FileIdentity> NotingHostFiles::identityOf(const DosName& name) {
  return noting<FileIdentity>(pathOf(name), [&] { return host_.identityOf(name); });
}

Result<bool> NotingHostFiles::isLink(const DosName& name) {
  return noting<bool>(pathOf(name), [&] { return host_.isLink(name); });
}

Result<EntryKind> NotingHostFiles::kindOf(const DosName& name) {
  return noting<EntryKind>(pathOf(name), [&] { return host_.kindOf(name); });
}

Result<void> NotingHostFiles::remove(const DosName& name) {
  return noting<void>(pathOf(name), [&] { return host_.remove(name); });
}

Result<void> NotingHostFiles::rename(const DosName& from, const DosName& to) {
  return noting<void>(pathOf(from), [&] { return host_.rename(from, to); });
}

Result<void> NotingHostFiles::moveFile(const DosName& from, const DosName& to) {
  return noting<void>(pathOf(from), [&] { return host_.moveFile(from, to); });
}

Result<void> NotingHostFiles::syncDirectoryOf(const DosName& name) {
  return noting<void>(pathOf(name), [&] { return host_.syncDirectoryOf(name); });
}

Result<void> NotingHostFiles::makeDirectory(const DosName& name) {
  return noting<void>(pathOf(name), [&] { return host_.makeDirectory(name); });
}

Result<std::vector<HostFiles::DirectoryEntry>> NotingHostFiles::listDirectory(const DosName& name) {
  return noting<std::vector<DirectoryEntry>>(pathOf(name), [&] { return host_.listDirectory(name); });
}

Result<void> NotingHostFiles::lockDirectoryOf(const DosName& name) {
  const auto where = host_.hostPathOf(name);
  const std::string directory = where ? where->directory : pathOf(name);
  errno = 0;
  Result<void> locked = host_.lockDirectoryOf(name);
  if (locked) return locked;
  const int error = errno;
  // Held by another process: the words --undo uses for the same lock.
  const bool held = error == EWOULDBLOCK;
  notes_.note(locked.error(), directory,
              held ? "a run of palverin is working in this ledger directory"
                   : hostReason(locked.error(), error));
  return locked;
}

Result<void> NotingHostFiles::removeUnheldFiles(const DosName& name, bool (*matches)(std::string_view)) {
  return noting<void>(pathOf(name), [&] { return host_.removeUnheldFiles(name, matches); });
}

Result<void> NotingHostFiles::copyPermissions(const DosName& from, const DosName& to) {
  return noting<void>(pathOf(to), [&] { return host_.copyPermissions(from, to); });
}

}  // namespace palverin
