#include "platform/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/case_lookup.h"
#include "platform/directory_handle.h"
#include "platform/host_errors.h"
#include "platform/interrupted_calls.h"
#include "platform/unheld_files.h"

namespace palverin {
namespace {

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

struct OpenRule {
  int flags;
  HostOperation operation;
  bool writes;
  bool creates;
};

OpenRule ruleFor(HostOpen how) {
  switch (how) {
    case HostOpen::ReadShared:
    case HostOpen::Read:
      return {O_RDONLY, HostOperation::OpenForReading, false, false};
    case HostOpen::ReadOwn:
      return {O_RDONLY, HostOperation::OpenForUpdate, false, false};
    case HostOpen::ReadSharedCreate:
      return {O_RDONLY | O_CREAT, HostOperation::OpenForUpdate, false, true};
    case HostOpen::ReadWriteCreate:
    case HostOpen::RecordAccess:
      return {O_RDWR | O_CREAT, HostOperation::OpenForUpdate, true, true};
    case HostOpen::WriteTruncate:
      return {O_WRONLY | O_CREAT | O_TRUNC, HostOperation::OpenForWriting, true, true};
    case HostOpen::CreateNew:
      return {O_WRONLY | O_CREAT | O_EXCL, HostOperation::OpenForWriting, true, true};
  }
  return {O_RDONLY, HostOperation::OpenForReading, false, false};
}

FileIdentity identityFrom(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool isDirectory(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Every opening takes the file's own name as it is: a symlink there is not
// followed (ELOOP), and a FIFO or device is not waited on (O_NONBLOCK) before
// it is refused. The directories above it may be links.
int openRetrying(const std::string& path, int flags) {
  int descriptor = -1;
  do {
    descriptor = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}


// The descriptor as a regular file; a FIFO, a device, a socket or a directory
// is no ledger file. Its identity, from the same look. O_NONBLOCK, which kept
// the opening from waiting on a FIFO, changes nothing for a regular file's
// reads and writes, so it stays.
Result<FileIdentity> keepIfRegular(int descriptor, HostOperation operation) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return fail(failureForErrno(operation, errno));
  if (!S_ISREG(status.st_mode)) return fail(FailureKind::PathFileAccessError);
  return identityFrom(status);
}

// What the entry found is, from the lookup's status when it took one.
EntryKind kindFound(const PosixHostFiles::HostPath& where) {
  if (!where.status) return entryKindAt(where.path);
  if (S_ISREG(where.status->st_mode)) return EntryKind::File;
  if (S_ISDIR(where.status->st_mode)) return EntryKind::Directory;
  return EntryKind::Other;
}

// The entry's own status: the lookup's, else asked now.
bool entryStatus(const PosixHostFiles::HostPath& where, struct stat& status) {
  if (where.status) {
    status = *where.status;
    return true;
  }
  return ::lstat(where.path.c_str(), &status) == 0;
}

// A file made by CreateNew is held (an exclusive flock) as long as it is open,
// so that a stale one, whose maker is gone, can be told from one in use. False
// when another process took the fresh file for a stale one first. A file
// system without flock holds nothing, and then nothing is taken for stale.
bool holdCreated(int descriptor, const std::string& path) {
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
  struct stat opened {};
  struct stat named {};
  return ::fstat(descriptor, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// What the deletion of a file refuses: a directory, and a file marked read-only.
Result<void> refuseAsDeletion(const PosixHostFiles::HostPath& where) {
  struct stat status {};
  if (!entryStatus(where, status)) return fail(failureForErrno(HostOperation::Remove, errno));
  if (S_ISDIR(status.st_mode)) return fail(FailureKind::PathFileAccessError);
  if (!S_ISLNK(status.st_mode) && (status.st_mode & kAnyWriteBit) == 0)
    return fail(FailureKind::PathFileAccessError);
  return {};
}

// The part as written, when it still spells the canonical part (a name whose
// parts were changed after it was made keeps no stale written form).
std::string_view writtenPart(const DosName& name, std::size_t index, std::string_view canonical) {
  if (index >= name.writtenParts.size()) return canonical;
  const std::string_view written = name.writtenParts[index];
  if (written.size() != canonical.size()) return canonical;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (upperCaseLetter(written[i]) != canonical[i]) return canonical;
  }
  return written;
}

}  // namespace

PosixHostFiles::PosixHostFiles(std::string workingDirectory, DriveMap drives, ChangeReports reports)
    : workingDirectory_(std::move(workingDirectory)),
      drives_(std::move(drives)),
      tables_(std::make_unique<DirectoryTables>(reports)) {}

Result<PosixHostFiles> PosixHostFiles::fromEnvironment(ChangeReports reports) {
  std::unique_ptr<char, decltype(&std::free)> directory(::getcwd(nullptr, 0), &std::free);
  if (!directory) return fail(failureForErrno(HostOperation::Status, errno));
  return PosixHostFiles(directory.get(), driveMapFromEnvironment(), reports);
}

Result<PosixHostFiles::HostPath> PosixHostFiles::hostPathOf(const DosName& name) const {
  std::optional<std::string> start =
      (!name.absolute && name.drive == 'C') ? std::optional(workingDirectory_) : drives_.rootOf(name.drive);
  if (!start) return fail(FailureKind::PathNotFound);
  HostPath result;
  result.directory = *start;
  for (std::size_t i = 0; i < name.directories.size(); ++i) {
    const std::string& part = name.directories[i];
    if (part == "..") {
      result.directory = joinPath(result.directory, "..");
      continue;
    }
    auto entry = findEntry(*tables_, result.directory, writtenPart(name, i, part), part);
    if (!entry) return fail(FailureKind::PathNotFound);
    result.directory = joinPath(result.directory, *entry);
  }
  bool directoryThere = false;
  auto entry = findEntry(*tables_, result.directory, writtenPart(name, name.directories.size(), name.file),
                         name.file, &result.status, &directoryThere);
  // An entry found, or a table that answered, proves its directory; only
  // otherwise is it asked for.
  if (!entry && !directoryThere && !isDirectory(result.directory)) return fail(FailureKind::PathNotFound);
  result.exists = entry.has_value();
  result.entry = entry.value_or(name.file);
  result.path = joinPath(result.directory, result.entry);
  return result;
}

std::string PosixHostFiles::hostPathText(const DosName& name) const {
  if (auto where = hostPathOf(name)) return where->path;
  const std::optional<std::string> start =
      (!name.absolute && name.drive == 'C') ? std::optional(workingDirectory_) : drives_.rootOf(name.drive);
  if (!start) return name.text();
  std::string path = *start;
  for (std::size_t i = 0; i < name.directories.size(); ++i) {
    path = joinPath(path, writtenPart(name, i, name.directories[i]));
  }
  return joinPath(path, writtenPart(name, name.directories.size(), name.file));
}

Result<HostFile> PosixHostFiles::open(const DosName& name, HostOpen how) {
  PALVERIN_TRY_ASSIGN(auto where, hostPathOf(name));
  const OpenRule rule = ruleFor(how);
  if (!where.exists && !rule.creates) return fail(FailureKind::FileNotFound);
  // Any entry of that name, whatever its case, is there already: nothing is
  // emptied or followed, and no second name differing only in case is made.
  if (where.exists && how == HostOpen::CreateNew) return fail(FailureKind::FileAlreadyExists);

  bool writable = rule.writes;
  int flags = rule.flags;
  struct stat status {};
  if (where.exists && entryStatus(where, status)) {
    // Looked at before the opening too, so that nothing else is emptied.
    if (!S_ISREG(status.st_mode)) return fail(FailureKind::PathFileAccessError);
    // DOS's read-only attribute: judged from the mode, so root is held to it too.
    if (writable && (status.st_mode & kAnyWriteBit) == 0) {
      if (how != HostOpen::RecordAccess) return fail(FailureKind::PathFileAccessError);
      writable = false;
      flags = O_RDONLY;
    }
  }
  std::optional<DirectoryTables::OwnChange> creation;
  if (!where.exists) creation = tables_->beginChange(where.directory);
  int descriptor = openRetrying(where.path, flags);
  if (descriptor >= 0 && creation) {
    creation->added(where.entry);
    tables_->endChange(*creation);
  }
  if (descriptor < 0 && how == HostOpen::RecordAccess && where.exists &&
      (errno == EACCES || errno == EPERM || errno == EROFS)) {
    writable = false;
    descriptor = openRetrying(where.path, O_RDONLY);
  }
  if (descriptor < 0) {
    // No entry was to be made: a full disk here is no full directory.
    const bool diskFull = errno == ENOSPC || errno == EDQUOT;
    if (diskFull && where.exists && rule.operation != HostOperation::OpenForReading) return fail(FailureKind::DiskFull);
    return fail(failureForErrno(rule.operation, errno));
  }
  const Result<FileIdentity> regular = keepIfRegular(descriptor, rule.operation);
  if (!regular) {
    ::close(descriptor);
    return fail(regular.error());
  }
  if (how == HostOpen::CreateNew && !holdCreated(descriptor, where.path)) {
    ::close(descriptor);
    return fail(FailureKind::FileAlreadyExists);  // taken for a stale one: the next name
  }
  if (!where.exists) {
    if (const int error = syncDirectory(where.directory); error != 0) {
      ::close(descriptor);
      return fail(failureForErrno(rule.operation, error));
    }
  }
  return HostFile{descriptor, writable, *regular};
}

Result<std::size_t> PosixHostFiles::readAt(int handle, std::uint64_t offset, std::span<char> buffer) {
  // Every file opened here is a regular file, whose short read (of the
  // buffers asked for here, far below the 2 GB a read may give) is its end:
  // one read, not a second to hear nothing more.
  for (;;) {
    const ssize_t count = ::pread(handle, buffer.data(), buffer.size(), static_cast<off_t>(offset));
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) return fail(failureForErrno(HostOperation::Read, errno));
  }
}

Result<void> PosixHostFiles::writeAt(int handle, std::uint64_t offset, std::span<const char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::pwrite(handle, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return fail(failureForErrno(HostOperation::Write, errno));
    if (count == 0) return fail(FailureKind::DiskFull);
    done += static_cast<std::size_t>(count);
  }
  return {};
}

Result<std::uint64_t> PosixHostFiles::length(int handle) {
  struct stat status {};
  if (::fstat(handle, &status) != 0) return fail(failureForErrno(HostOperation::Status, errno));
  return static_cast<std::uint64_t>(status.st_size);
}

Result<void> PosixHostFiles::truncate(int handle, std::uint64_t newLength) {
  if (retried([&] { return ::ftruncate(handle, static_cast<off_t>(newLength)); }) != 0)
    return fail(failureForErrno(HostOperation::Truncate, errno));
  return {};
}

Result<void> PosixHostFiles::sync(int handle) {
  // Every failure counts, EINVAL too: bytes that cannot be made durable are not on the disk.
  if (retried([&] { return ::fsync(handle); }) != 0) return fail(failureForErrno(HostOperation::Sync, errno));
  return {};
}

void PosixHostFiles::startSync(int handle) {
  // Only a head start for the sync that follows, which reports any failure:
  // written back now, a file's bytes travel with the next commit of the file
  // system instead of needing a commit of their own.
  (void)::sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE);
}

Result<void> PosixHostFiles::close(int handle) {
  // After EINTR the descriptor is gone on Linux; retrying could close another file.
  if (::close(handle) != 0 && errno != EINTR) return fail(failureForErrno(HostOperation::Close, errno));
  return {};
}

Result<FileIdentity> PosixHostFiles::identity(int handle) {
  struct stat status {};
  if (::fstat(handle, &status) != 0) return fail(failureForErrno(HostOperation::Status, errno));
  return identityFrom(status);
}

Result<std::optional<FileStamp>> PosixHostFiles::stamp(int handle) {
  struct stat status {};
  if (::fstat(handle, &status) != 0) return fail(failureForErrno(HostOperation::Status, errno));
  return std::optional<FileStamp>{FileStamp{.identity = identityFrom(status),
                                            .length = static_cast<std::uint64_t>(status.st_size),
                                            .changedSeconds = status.st_ctim.tv_sec,
                                            .changedNanoseconds = status.st_ctim.tv_nsec,
                                            .modifiedSeconds = status.st_mtim.tv_sec,
                                            .modifiedNanoseconds = status.st_mtim.tv_nsec}};
}

Result<bool> PosixHostFiles::exists(const DosName& name) {
  auto where = hostPathOf(name);
  if (!where) return where.error() == FailureKind::PathNotFound ? Result<bool>(false) : fail(where.error());
  if (!where->exists) return false;
  // A link is followed: one to a directory is no file.
  if (where->status && !S_ISLNK(where->status->st_mode)) return !S_ISDIR(where->status->st_mode);
  return !isDirectory(where->path);
}

Result<FileIdentity> PosixHostFiles::identityOf(const DosName& name) {
  PALVERIN_TRY_ASSIGN(auto where, hostPathOf(name));
  if (!where.exists) return fail(FailureKind::FileNotFound);
  if (where.status && !S_ISLNK(where.status->st_mode)) return identityFrom(*where.status);
  struct stat status {};
  if (::stat(where.path.c_str(), &status) != 0) return fail(FailureKind::FileNotFound);
  return identityFrom(status);
}

Result<bool> PosixHostFiles::isLink(const DosName& name) {
  PALVERIN_TRY_ASSIGN(const HostPath where, hostPathOf(name));
  struct stat status {};
  return where.exists && ::lstat(where.path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

Result<void> PosixHostFiles::remove(const DosName& name) {
  PALVERIN_TRY_ASSIGN(auto where, hostPathOf(name));
  if (!where.exists) return fail(FailureKind::FileNotFound);
  PALVERIN_TRY(refuseAsDeletion(where));
  DirectoryTables::OwnChange removal = tables_->beginChange(where.directory);
  if (retried([&] { return ::unlink(where.path.c_str()); }) != 0)
    return fail(failureForErrno(HostOperation::Remove, errno));
  removal.removed(where.entry);
  tables_->endChange(removal);
  return {};
}

Result<void> PosixHostFiles::rename(const DosName& from, const DosName& to) {
  PALVERIN_TRY_ASSIGN(auto source, hostPathOf(from));
  if (!source.exists) return fail(FailureKind::FileNotFound);
  PALVERIN_TRY_ASSIGN(auto target, hostPathOf(to));
  Move move = beginMove(source, target);
  if (retried([&] { return ::rename(source.path.c_str(), target.path.c_str()); }) != 0)
    return fail(failureForErrno(HostOperation::Rename, errno));
  endMove(move);
  if (const int error = syncDirectory(target.directory); error != 0)
    return fail(failureForErrno(HostOperation::Rename, error));
  return {};
}

// One change when both names are in one directory, else one in each.
PosixHostFiles::Move PosixHostFiles::beginMove(const HostPath& source, const HostPath& target) {
  Move move{tables_->beginChange(source.directory), std::nullopt};
  if (target.directory != source.directory) move.target = tables_->beginChange(target.directory);
  move.source.removed(source.entry);
  (move.target ? *move.target : move.source).added(target.entry);
  return move;
}

void PosixHostFiles::endMove(const Move& move) {
  tables_->endChange(move.source);
  if (move.target) tables_->endChange(*move.target);
}

Result<void> PosixHostFiles::moveFile(const DosName& from, const DosName& to, std::optional<FileIdentity> only) {
  PALVERIN_TRY_ASSIGN(const HostPath source, hostPathOf(from));
  if (!source.exists) return fail(FailureKind::FileNotFound);
  // Taken out of the ledger set as a deletion would take it, with its refusals.
  PALVERIN_TRY(refuseAsDeletion(source));
  PALVERIN_TRY_ASSIGN(HostPath target, hostPathOf(to));
  if (target.exists) return fail(FailureKind::FileAlreadyExists);
  // A new entry takes the spelling `to` was written in: a file given back
  // gets the name the host had for it (led00003.dat), not the canonical one.
  target.entry = writtenPart(to, to.directories.size(), to.file);
  target.path = joinPath(target.directory, target.entry);
  // The folder side is opened without following a link, and the rename is
  // made relative to both descriptors: a link put in the folder's place after
  // the name was looked up cannot send a file out of the ledger directory.
  const bool intoFolder = to.directories.size() > from.directories.size();
  const bool outOfFolder = from.directories.size() > to.directories.size();
  PALVERIN_TRY_ASSIGN(const DirectoryHandle sourceDirectory, DirectoryHandle::open(source.directory, outOfFolder));
  PALVERIN_TRY_ASSIGN(const DirectoryHandle targetDirectory, DirectoryHandle::open(target.directory, intoFolder));
  const std::string sourceEntry = entryNameOf(source.path);
  const std::string targetEntry = entryNameOf(target.path);
  const auto renamed = [](const DirectoryHandle& fromDirectory, const std::string& fromEntry,
                          const DirectoryHandle& toDirectory, const std::string& toEntry) {
    // Never over a file that appeared in the meantime.
    return retried([&] {
             return ::renameat2(fromDirectory.descriptor(), fromEntry.c_str(), toDirectory.descriptor(),
                                toEntry.c_str(), RENAME_NOREPLACE);
           }) == 0;
  };
  // Only the file the caller knows moves: a link or another file put under
  // its name since is not taken, before the rename or (put there in between)
  // after it, when it is given its name back.
  if (only && !sourceDirectory.holds(sourceEntry, *only)) return fail(FailureKind::PathFileAccessError);
  Move move = beginMove(source, target);
  if (!renamed(sourceDirectory, sourceEntry, targetDirectory, targetEntry))
    return fail(failureForErrno(HostOperation::Rename, errno));
  if (only && !targetDirectory.holds(targetEntry, *only)) {
    (void)renamed(targetDirectory, targetEntry, sourceDirectory, sourceEntry);
    return fail(FailureKind::PathFileAccessError);
  }
  endMove(move);
  return {};
}

Result<void> PosixHostFiles::syncDirectoryOf(const DosName& name) {
  PALVERIN_TRY_ASSIGN(const HostPath where, hostPathOf(name));
  if (const int error = syncDirectory(where.directory); error != 0)
    return fail(failureForErrno(HostOperation::Sync, error));
  return {};
}

Result<void> PosixHostFiles::makeDirectory(const DosName& name) {
  PALVERIN_TRY_ASSIGN(const HostPath where, hostPathOf(name));
  if (where.exists) {
    // The entry itself must be the directory: a link to one elsewhere is not ours.
    const EntryKind kind = kindFound(where);
    if (kind == EntryKind::Directory) return {};
    if (kind != EntryKind::Missing) return fail(FailureKind::PathFileAccessError);
  }
  DirectoryTables::OwnChange creation = tables_->beginChange(where.directory);
  if (retried([&] { return ::mkdir(where.path.c_str(), 0777); }) != 0)
    return fail(failureForErrno(HostOperation::Rename, errno));
  creation.added(where.entry);
  tables_->endChange(creation);
  if (const int error = syncDirectory(where.directory); error != 0)
    return fail(failureForErrno(HostOperation::Sync, error));
  return {};
}

Result<std::string> PosixHostFiles::spelledName(const DosName& name) {
  PALVERIN_TRY_ASSIGN(const HostPath where, hostPathOf(name));
  if (!where.exists) return fail(FailureKind::FileNotFound);
  return where.entry;
}

Result<EntryKind> PosixHostFiles::kindOf(const DosName& name) {
  auto where = hostPathOf(name);
  if (!where) return where.error() == FailureKind::PathNotFound ? Result<EntryKind>(EntryKind::Missing)
                                                               : fail(where.error());
  return where->exists ? kindFound(*where) : EntryKind::Missing;
}

Result<std::vector<HostFiles::DirectoryEntry>> PosixHostFiles::listDirectory(const DosName& name) {
  std::vector<DirectoryEntry> entries;
  auto where = hostPathOf(name);
  if (!where) return where.error() == FailureKind::PathNotFound ? Result<std::vector<DirectoryEntry>>(entries)
                                                               : fail(where.error());
  // Only the directory itself: through a link it would list (and --forget
  // remove) files of another place.
  if (!where->exists || kindFound(*where) != EntryKind::Directory) return entries;
  DIR* directory = openDirectoryStream(where->path);
  if (directory == nullptr) return fail(failureForErrno(HostOperation::Status, errno));
  while (const dirent* entry = ::readdir(directory)) {
    struct stat status {};
    const std::string path = joinPath(where->path, entry->d_name);
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    entries.push_back({entry->d_name, static_cast<std::uint64_t>(status.st_size)});
  }
  ::closedir(directory);
  return entries;
}

Result<void> PosixHostFiles::lockDirectoryOf(const DosName& name) {
  PALVERIN_TRY_ASSIGN(auto where, hostPathOf(name));
  return locks_->lock(where.directory);
}

Result<void> PosixHostFiles::copyPermissions(const DosName& from, const DosName& to) {
  PALVERIN_TRY_ASSIGN(const HostPath source, hostPathOf(from));
  PALVERIN_TRY_ASSIGN(const HostPath target, hostPathOf(to));
  struct stat status {};
  if (::stat(source.path.c_str(), &status) != 0)
    return fail(failureForErrno(HostOperation::Status, errno));
  if (::chmod(target.path.c_str(), status.st_mode & 07777) != 0)
    return fail(failureForErrno(HostOperation::Status, errno));
  return {};
}

Result<void> PosixHostFiles::removeUnheldFiles(const DosName& name,
                                               bool (*matches)(std::string_view)) {
  PALVERIN_TRY_ASSIGN(const HostPath where, hostPathOf(name));
  removeUnheldEntries(*tables_, where.directory, matches);
  return {};
}

}  // namespace palverin
