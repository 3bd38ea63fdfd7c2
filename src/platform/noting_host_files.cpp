/*
 * Passes calls on to the host's files and, when one fails, leaves a note with a path and a reason
 * while the caller still gets the host's own result. Nearly all methods hand a lambda to one of
 * the two noting() helpers, which clear errno, run the call and, on failure, send the saved errno
 * through note() to hostReason(). Calls by name are noted against that name's host path; calls by
 * handle find their name in openNames_, which open() fills and close() empties. lockDirectoryOf()
 * takes the same steps by hand, because it names the directory and words a lock already held
 * differently.
 */
#include "platform/noting_host_files.h"

#include <cerrno>
#include <cstring>

namespace palverin {

// The kind is looked at first, since some kinds have a wording that ignores the error number. The
// rest end at the host's text, or at the failure's own message when the number is 0.
// PathFileAccessError with EACCES thus gives the host's text for EACCES, but with 0 the fixed
// words about a read-only file.
std::string hostReason(FailureKind kind, int error) {
  switch (kind) {
    case FailureKind::FileNotFound:
      // The screen says "File not found" for any failed opening for reading,
      // as the PC did; this line tells what the host met (a full disk, ...).
      return std::strerror(error != 0 ? error : ENOENT);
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

void NotingHostFiles::note(FailureKind kind, const std::string& what, int error) {
  notes_.note(kind, what, hostReason(kind, error));
}

template <class T, class Call>
Result<T> NotingHostFiles::noting(const DosName& name, Call&& call) {
  // Successful calls need not reset errno, so without this a failure that sets none would be told
  // with the reason of some earlier call.
  errno = 0;
  Result<T> result = call();
  if (!result) {
    // Saved before hostPathText(), whose directory reads may change errno.
    const int error = errno;
    note(result.error(), host_.hostPathText(name), error);
  }
  return result;
}

template <class T, class Call>
Result<T> NotingHostFiles::noting(int handle, Call&& call) {
  errno = 0;
  Result<T> result = call();
  if (!result) {
    const int error = errno;
    // A handle that open() did not record has no name to show, so the note falls back to a general
    // phrase.
    const auto found = openNames_.find(handle);
    note(result.error(), found == openNames_.end() ? "an open file" : host_.hostPathText(found->second), error);
  }
  return result;
}

Result<HostFile> NotingHostFiles::open(const DosName& name, HostOpen how) {
  Result<HostFile> opened = noting<HostFile>(name, [&] { return host_.open(name, how); });
  // Recorded only on success. An entry left under the same number is replaced, where a plain
  // insert would keep the old name.
  if (opened) openNames_.insert_or_assign(opened->handle, name);
  return opened;
}

Result<std::size_t> NotingHostFiles::readAt(int handle, std::uint64_t offset, std::span<char> buffer) {
  return noting<std::size_t>(handle, [&] { return host_.readAt(handle, offset, buffer); });
}

Result<void> NotingHostFiles::writeAt(int handle, std::uint64_t offset, std::span<const char> bytes) {
  return noting<void>(handle, [&] { return host_.writeAt(handle, offset, bytes); });
}

Result<std::uint64_t> NotingHostFiles::length(int handle) {
  return noting<std::uint64_t>(handle, [&] { return host_.length(handle); });
}

Result<void> NotingHostFiles::truncate(int handle, std::uint64_t length) {
  return noting<void>(handle, [&] { return host_.truncate(handle, length); });
}

Result<void> NotingHostFiles::sync(int handle) {
  return noting<void>(handle, [&] { return host_.sync(handle); });
}

Result<void> NotingHostFiles::close(int handle) {
  Result<void> closed = noting<void>(handle, [&] { return host_.close(handle); });
  // Erased after the call, because noting() needs the name to report a failed close, and erased
  // even when the close fails.
  openNames_.erase(handle);
  return closed;
}

Result<FileIdentity> NotingHostFiles::identity(int handle) {
  return noting<FileIdentity>(handle, [&] { return host_.identity(handle); });
}

Result<std::optional<FileStamp>> NotingHostFiles::stamp(int handle) {
  return noting<std::optional<FileStamp>>(handle, [&] { return host_.stamp(handle); });
}

Result<bool> NotingHostFiles::exists(const DosName& name) {
  return noting<bool>(name, [&] { return host_.exists(name); });
}

Result<FileIdentity> NotingHostFiles::identityOf(const DosName& name) {
  return noting<FileIdentity>(name, [&] { return host_.identityOf(name); });
}

Result<bool> NotingHostFiles::isLink(const DosName& name) {
  return noting<bool>(name, [&] { return host_.isLink(name); });
}

Result<std::string> NotingHostFiles::spelledName(const DosName& name) {
  return noting<std::string>(name, [&] { return host_.spelledName(name); });
}

Result<EntryKind> NotingHostFiles::kindOf(const DosName& name) {
  return noting<EntryKind>(name, [&] { return host_.kindOf(name); });
}

Result<void> NotingHostFiles::remove(const DosName& name) {
  return noting<void>(name, [&] { return host_.remove(name); });
}

Result<void> NotingHostFiles::rename(const DosName& from, const DosName& to) {
  // A failure is noted against the old name alone; `to` does not appear in the note.
  return noting<void>(from, [&] { return host_.rename(from, to); });
}

Result<void> NotingHostFiles::moveFile(const DosName& from, const DosName& to,
                                       std::optional<FileIdentity> only) {
  return noting<void>(from, [&] { return host_.moveFile(from, to, only); });
}

Result<void> NotingHostFiles::syncDirectoryOf(const DosName& name) {
  return noting<void>(name, [&] { return host_.syncDirectoryOf(name); });
}

Result<void> NotingHostFiles::makeDirectory(const DosName& name) {
  return noting<void>(name, [&] { return host_.makeDirectory(name); });
}

Result<std::vector<HostFiles::DirectoryEntry>> NotingHostFiles::listDirectory(const DosName& name) {
  return noting<std::vector<DirectoryEntry>>(name, [&] { return host_.listDirectory(name); });
}

Result<void> NotingHostFiles::lockDirectoryOf(const DosName& name) {
  errno = 0;
  Result<void> locked = host_.lockDirectoryOf(name);
  if (locked) return locked;
  // Saved here because the path lookups below may overwrite it before it is compared and told.
  const int error = errno;
  const auto where = host_.hostPathOf(name);
  const std::string directory = where ? where->directory : host_.hostPathText(name);
  // Held by another process: the words --undo uses for the same lock.
  const bool held = error == EWOULDBLOCK;
  if (held)
    notes_.note(locked.error(), directory, "a run of palverin is working in this ledger directory");
  else
    note(locked.error(), directory, error);
  return locked;
}

Result<void> NotingHostFiles::removeUnheldFiles(const DosName& name, bool (*matches)(std::string_view)) {
  return noting<void>(name, [&] { return host_.removeUnheldFiles(name, matches); });
}

Result<void> NotingHostFiles::copyPermissions(const DosName& from, const DosName& to) {
  return noting<void>(to, [&] { return host_.copyPermissions(from, to); });
}

}  // namespace palverin
