/*
 * Turns an errno value into the program's failure kind, depending on the operation that failed.
 * Each row of kTables joins an operation to its own mappings and a fallback; failureForErrno
 * searches those mappings first, then kCommon, and takes the fallback last. The same error can
 * therefore end differently: ENOSPC is DiskFull for a write, TooManyFiles for an opening for
 * writing, and DeviceIoError for a read, whose mappings do not list it.
 */
#include "platform/host_errors.h"

#include <cerrno>
#include <optional>
#include <span>

namespace palverin {
namespace {

using enum FailureKind;

struct Mapping {
  int error;
  FailureKind kind;
};

// The span only refers to its array, which must outlive the row. An empty one, as for Status,
// leaves the answer to kCommon and `otherwise`.
struct OperationTable {
  HostOperation operation;
  std::span<const Mapping> mappings;
  FailureKind otherwise;
};

// Conditions that mean the same whatever the operation.
constexpr Mapping kCommon[] = {
    {EROFS, PermissionDenied},   // write-protected medium
    {ENOMEDIUM, DiskNotReady},
    {EIO, DeviceIoError},
    {EBADMSG, DiskMediaError},   // the file system found damaged data
    {EUCLEAN, DiskMediaError},
};

// ELOOP: the file's own name is a symlink, which an opening never follows;
// ENXIO: a FIFO or device that is not there to be written. Neither is a ledger file.
constexpr Mapping kOpenForReading[] = {
    {ENOENT, FileNotFound},         {EACCES, PathFileAccessError}, {EPERM, PathFileAccessError},
    {EISDIR, PathFileAccessError},  {ETXTBSY, PermissionDenied},   {EWOULDBLOCK, PermissionDenied},
    {ENOTDIR, PathNotFound},        {ENAMETOOLONG, PathNotFound},  {ELOOP, PathFileAccessError},
    {ENXIO, PathFileAccessError},
};

// Unlike in an opening for reading, ENOENT is PathNotFound here. A lack of space, quota, links or
// descriptors is TooManyFiles, not DiskFull.
constexpr Mapping kOpenForWriting[] = {
    {ENOENT, PathNotFound},        {ENOTDIR, PathNotFound},        {ENAMETOOLONG, PathNotFound},
    {ELOOP, PathFileAccessError},  {EACCES, PathFileAccessError},  {EPERM, PathFileAccessError},
    {EISDIR, PathFileAccessError}, {ETXTBSY, PermissionDenied},    {EWOULDBLOCK, PermissionDenied},
    {ENOSPC, TooManyFiles},        {EDQUOT, TooManyFiles},         {EMLINK, TooManyFiles},
    {EMFILE, TooManyFiles},        {ENFILE, TooManyFiles},         {EEXIST, FileAlreadyExists},
    {ENXIO, PathFileAccessError},
};

// Differs from writing in that running out of descriptors (EMFILE, ENFILE) is an access error;
// EEXIST is not listed and gets that same kind from the fallback.
constexpr Mapping kOpenForUpdate[] = {
    {ENOENT, PathNotFound},        {ENOTDIR, PathNotFound},       {ENAMETOOLONG, PathNotFound},
    {ELOOP, PathFileAccessError},  {EACCES, PathFileAccessError}, {EPERM, PathFileAccessError},
    {EISDIR, PathFileAccessError}, {ETXTBSY, PermissionDenied},   {EWOULDBLOCK, PermissionDenied},
    {ENOSPC, TooManyFiles},        {EDQUOT, TooManyFiles},        {EMLINK, TooManyFiles},
    {EMFILE, PathFileAccessError}, {ENFILE, PathFileAccessError}, {ENXIO, PathFileAccessError},
};

constexpr Mapping kWrite[] = {
    {ENOSPC, DiskFull}, {EDQUOT, DiskFull}, {EFBIG, DiskFull},
    {EBADF, PathFileAccessError}, {EPERM, PermissionDenied},
};

// Shared by Sync and Close, since a file system that delays its writes may report a full disk only
// then.
constexpr Mapping kFlushing[] = {{ENOSPC, DiskFull}, {EDQUOT, DiskFull}};

constexpr Mapping kRead[] = {{EISDIR, PathFileAccessError}, {EBADF, PathFileAccessError}};

constexpr Mapping kTruncate[] = {
    {EFBIG, DiskFull}, {EACCES, PathFileAccessError}, {EPERM, PathFileAccessError},
    {EBADF, PathFileAccessError}, {EINVAL, PathFileAccessError},
};

constexpr Mapping kRemove[] = {
    {ENOENT, FileNotFound},        {ENOTDIR, PathNotFound},       {ENAMETOOLONG, PathNotFound},
    {EACCES, PathFileAccessError}, {EPERM, PathFileAccessError},  {EISDIR, PathFileAccessError},
    {EBUSY, PermissionDenied},     {ETXTBSY, PermissionDenied},
};

// EXDEV has a kind of its own because the host cannot rename from one file system to another.
constexpr Mapping kRename[] = {
    {ENOENT, FileNotFound},        {ENOTDIR, PathNotFound},       {ENAMETOOLONG, PathNotFound},
    {EACCES, PathFileAccessError}, {EPERM, PathFileAccessError},  {EISDIR, PathFileAccessError},
    {EBUSY, PermissionDenied},     {EXDEV, RenameAcrossDisks},    {ENOSPC, TooManyFiles},
    {EDQUOT, TooManyFiles},        {EEXIST, FileAlreadyExists},
};

// EWOULDBLOCK is what a lock request that does not wait gets while the lock is held elsewhere.
// EACCES is PermissionDenied here, not the access error it is for the openings.
constexpr Mapping kLockDirectory[] = {
    {EWOULDBLOCK, PermissionDenied}, {EACCES, PermissionDenied}, {ENOENT, PathNotFound},
    {ENOTDIR, PathNotFound},         {ENAMETOOLONG, PathNotFound}, {EMFILE, TooManyFiles},
    {ENFILE, TooManyFiles},          {ENOLCK, AdvancedFeatureUnavailable},
    {EOPNOTSUPP, AdvancedFeatureUnavailable},
};

// A file that cannot be opened for reading "for any other reason" is not found;
// a file that cannot be opened with the access needed is an access error.
constexpr OperationTable kTables[] = {
    {HostOperation::OpenForReading, kOpenForReading, FileNotFound},
    {HostOperation::OpenForWriting, kOpenForWriting, PathFileAccessError},
    {HostOperation::OpenForUpdate, kOpenForUpdate, PathFileAccessError},
    {HostOperation::Read, kRead, DeviceIoError},
    {HostOperation::Write, kWrite, DeviceIoError},
    {HostOperation::Sync, kFlushing, DeviceIoError},
    {HostOperation::Close, kFlushing, DeviceIoError},
    {HostOperation::Status, {}, DeviceIoError},
    {HostOperation::Truncate, kTruncate, DeviceIoError},
    {HostOperation::Remove, kRemove, PathFileAccessError},
    {HostOperation::Rename, kRename, PathFileAccessError},
    {HostOperation::LockDirectory, kLockDirectory, DeviceIoError},
};

// The first match wins. An empty result means only that this list does not name the error, so the
// caller can go on to the next one.
std::optional<FailureKind> lookUp(std::span<const Mapping> mappings, int error) {
  for (const Mapping& mapping : mappings) {
    if (mapping.error == error) return mapping.kind;
  }
  return std::nullopt;
}

}  // namespace

FailureKind failureForErrno(HostOperation operation, int error) {
  for (const OperationTable& table : kTables) {
    if (table.operation != operation) continue;
    // Searched before kCommon, so an operation can give a common error another meaning by listing
    // it itself.
    if (auto kind = lookUp(table.mappings, error)) return *kind;
    if (auto kind = lookUp(kCommon, error)) return *kind;
    return table.otherwise;
  }
  // Reached only by an operation without a row in kTables: every error, even one in kCommon, would
  // then be DeviceIoError, so a new operation needs a row.
  return DeviceIoError;
}

}  // namespace palverin
