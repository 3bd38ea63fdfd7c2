/*
 * Gives one host file the mode of another, resolving both DOS names first so that an unresolved
 * one changes nothing.
 */
#include "platform/permission_bits.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/host_errors.h"

namespace palverin {

Result<void> PosixPermissionBits::copy(const DosName& from, const DosName& to) {
  PALVERIN_TRY_ASSIGN(auto source, host_.hostPathOf(from));
  PALVERIN_TRY_ASSIGN(auto target, host_.hostPathOf(to));
  struct stat status {};
  if (::stat(source.path.c_str(), &status) != 0)
    return fail(failureForErrno(HostOperation::Status, errno));
  // The mask drops the file type but keeps the set-ID and sticky bits: 0100644 becomes 0644.
  if (::chmod(target.path.c_str(), status.st_mode & 07777) != 0)
    return fail(failureForErrno(HostOperation::Status, errno));
  return {};
}

}  // namespace palverin
