#include "platform/directory_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "platform/host_errors.h"
#include "platform/interrupted_calls.h"

namespace palverin {
namespace {

// How long a lock left to a dead run's dying interpreters is waited for, looked at in steps.
constexpr std::chrono::seconds kOrphanWait{10};
constexpr std::chrono::milliseconds kOrphanStep{10};

// The process that took the flock on this inode, as /proc/locks tells it;
// 0 when it does not say.
pid_t lockTaker(const struct stat& status) {
  std::ifstream locks("/proc/locks");
  std::array<char, 64> where{};  // "fe:00:247066": room for any device and inode
  std::snprintf(where.data(), where.size(), "%02x:%02x:%llu", ::major(status.st_dev),
                ::minor(status.st_dev), static_cast<unsigned long long>(status.st_ino));
  std::string line;
  while (std::getline(locks, line)) {
    // "1: FLOCK  ADVISORY  WRITE 4711 fe:00:247066 0 EOF"; a waiter's line has "->".
    std::istringstream fields(line);
    std::string id;
    std::string kind;
    std::string mode;
    std::string access;
    pid_t pid = 0;
    std::string inode;
    if (!(fields >> id >> kind >> mode >> access >> pid >> inode)) continue;
    if (kind == "FLOCK" && inode == where.data()) return pid;
  }
  return 0;
}

// Gone, or a zombie that waits to be reaped.
bool hasEnded(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  return close != std::string::npos && text.size() > close + 2 && text[close + 2] == 'Z';
}

int tryLock(int descriptor) {
  return retried([&] { return ::flock(descriptor, LOCK_EX | LOCK_NB); }) == 0 ? 0 : errno;
}

// The lock taken, or the reason it was not: a run that lives holds it, or
// what it left behind outlived the wait.
int lockWaitingForOrphans(int descriptor, const struct stat& status) {
  int error = tryLock(descriptor);
  const auto deadline = std::chrono::steady_clock::now() + kOrphanWait;
  while (error == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
    const pid_t taker = lockTaker(status);
    if (taker <= 0 || !hasEnded(taker)) break;
    std::this_thread::sleep_for(kOrphanStep);
    error = tryLock(descriptor);
  }
  return error;
}

}  // namespace

DirectoryLocks::~DirectoryLocks() {
  for (const Held& held : held_) ::close(held.descriptor);
}

Result<void> DirectoryLocks::lock(const std::string& hostDirectory) {
  // Close-on-exec: only the interpreter the run starts is handed the lock
  // (process_runner.h), nothing else it may start.
  const int descriptor = ::open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return fail(failureForErrno(HostOperation::LockDirectory, errno));
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    const int error = errno;
    ::close(descriptor);
    return fail(failureForErrno(HostOperation::Status, error));
  }
  const FileIdentity identity{static_cast<std::uint64_t>(status.st_dev),
                              static_cast<std::uint64_t>(status.st_ino)};
  for (const Held& held : held_) {
    if (held.identity == identity) {
      ::close(descriptor);
      return {};
    }
  }
  if (const int error = lockWaitingForOrphans(descriptor, status); error != 0) {
    ::close(descriptor);
    return fail(failureForErrno(HostOperation::LockDirectory, error));
  }
  held_.push_back({descriptor, identity});
  return {};
}

std::vector<int> DirectoryLocks::descriptors() const {
  std::vector<int> descriptors;
  descriptors.reserve(held_.size());
  for (const Held& held : held_) descriptors.push_back(held.descriptor);
  return descriptors;
}

}  // namespace palverin
