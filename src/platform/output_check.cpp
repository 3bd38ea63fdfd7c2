/*
 * Looks for signs that a descriptor will refuse writes, without writing to it, and separately
 * writes out a buffer and closes. Both give an errno value, or nothing when no failure was found.
 */
#include "platform/output_check.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

namespace palverin {
namespace {

// /dev/full: every write fails with ENOSPC.
constexpr unsigned kMemoryDevicesMajor = 1;
constexpr unsigned kFullDeviceMinor = 7;

}  // namespace

std::optional<int> outputRefusal(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  if (S_ISCHR(info.st_mode) && major(info.st_rdev) == kMemoryDevicesMajor && minor(info.st_rdev) == kFullDeviceMinor)
    return ENOSPC;
  if (S_ISREG(info.st_mode)) {
    struct statvfs space {};
    // A file system that reports no blocks in total gives no usable figure, so it is not taken as
    // full.
    if (::fstatvfs(fd, &space) == 0 && space.f_bavail == 0 && space.f_blocks != 0) return ENOSPC;
  }
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
    pollfd entry{fd, POLLOUT, 0};
    // The zero timeout looks at the present state without waiting for room in the pipe.
    if (::poll(&entry, 1, 0) == 1 && (entry.revents & POLLERR) != 0) return EPIPE;
  }
  return std::nullopt;
}

std::optional<int> writeAndClose(int fd, std::string_view bytes) {
  std::optional<int> failure;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A zero return sets no errno, so it is reported as a full device.
      failure = written < 0 ? errno : ENOSPC;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  // After EINTR the descriptor is gone on Linux; that is no failure.
  if (::close(fd) != 0 && errno != EINTR && !failure) failure = errno;
  return failure;
}

}  // namespace palverin
