#include "platform/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/break_signal.h"
#include "platform/interrupted_calls.h"

namespace palverin {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds kStallPause{10};
// How often a wait for a pipe looks at the keys and the break request.
constexpr milliseconds kLookInterval{100};

// A failure the status byte reports on its own; a busy printer is none yet.
std::optional<FailureKind> statusFailure(std::uint8_t status) {
  if (status & LP_POUTPA) return FailureKind::OutOfPaper;
  if (!(status & LP_PSELECD)) return FailureKind::DeviceTimeout;  // off line
  if (!(status & LP_PERRORP)) return FailureKind::DeviceFault;
  return std::nullopt;
}

bool isBusy(std::uint8_t status) { return !(status & LP_PBUSY); }

constexpr int kMostLinksFollowed = 40;  // as many as the host follows in a path

// Where a file for a missing path would come to be: the end of the chain of
// links that the path's own name starts (a link whose target is missing), in
// a directory with every link resolved. Nothing for a chain that does not end.
std::optional<std::filesystem::path> whereCreated(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path at = fs::absolute(path, error);
  for (int hop = 0; !error && hop < kMostLinksFollowed; ++hop) {
    if (!fs::is_symlink(fs::symlink_status(at, error))) {
      const fs::path directory = fs::weakly_canonical(at.parent_path(), error);
      if (error) return std::nullopt;
      return directory / at.filename();
    }
    const fs::path target = fs::read_symlink(at, error);
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return std::nullopt;
}

// A missing path is created as a file, but never among the device nodes: a
// missing port there means there is no printer, not a file to fill. Judged
// where the file would really be made, whatever links lead there.
bool mayCreate(const std::filesystem::path& resolved) {
  return !resolved.lexically_normal().string().starts_with("/dev/");
}

}  // namespace

std::string printerPathFor(const char* environmentValue) {
  if (environmentValue == nullptr || *environmentValue == '\0') return kDefaultPrinterPath;
  return environmentValue;
}

FailureKind printerFailure(int error, std::optional<std::uint8_t> status) {
  if (error == ENOSPC) return FailureKind::OutOfPaper;
  if (status) {
    if (auto failure = statusFailure(*status)) return *failure;
    if (isBusy(*status)) return FailureKind::DeviceTimeout;
  }
  if (error == EAGAIN || error == EWOULDBLOCK) return FailureKind::DeviceTimeout;
  return FailureKind::DeviceIoError;
}

PrinterPort::PrinterPort(std::string path, milliseconds stallLimit)
    : path_(std::move(path)), stallLimit_(stallLimit) {}

PrinterPort::~PrinterPort() { (void)close(); }

Result<void> PrinterPort::open() {
  (void)close();
  struct stat info {};
  int flags = O_WRONLY | O_CLOEXEC;
  if (::stat(path_.c_str(), &info) == 0) {
    if (S_ISREG(info.st_mode)) {
      // Appended to: the listing and the later form feed are two openings.
      target_ = Target::File;
      flags |= O_APPEND;
    } else if (S_ISCHR(info.st_mode)) {
      // Without O_NONBLOCK a stalled port blocks the write and retries for ever.
      target_ = Target::Device;
      flags |= O_NONBLOCK | O_NOCTTY;
    } else if (S_ISFIFO(info.st_mode)) {
      // Without a reader the opening fails (ENXIO) instead of waiting for one.
      target_ = Target::Pipe;
      flags |= O_NONBLOCK;
    } else {
      // a directory, a disk, a socket
      return noted(FailureKind::DeviceUnavailable, path_, "not a printer device, a file or a FIFO");
    }
  } else if (errno == ENOENT) {
    return create();
  } else {
    return noted(FailureKind::DeviceUnavailable, path_, std::strerror(errno));
  }
  fd_ = retried([&] { return ::open(path_.c_str(), flags, 0666); });
  if (fd_ < 0) return noted(FailureKind::DeviceUnavailable, path_, openingFailure(errno));
  return {};
}

std::string PrinterPort::openingFailure(int error) const {
  if (error == ENXIO && target_ == Target::Pipe) return "no program reads this FIFO";
  if (error == ENXIO || error == ENODEV) return "no such printer port";
  return std::strerror(error);
}

Result<void> PrinterPort::create() {
  const std::optional<std::filesystem::path> resolved = whereCreated(path_);
  if (!resolved) return noted(FailureKind::DeviceUnavailable, path_, "its directory does not exist");
  if (!mayCreate(*resolved)) return noted(FailureKind::DeviceUnavailable, path_, "no such printer device");
  // Made there and then, never through a link put in its place meanwhile.
  target_ = Target::File;
  fd_ = retried(
      [&] { return ::open(resolved->c_str(), O_WRONLY | O_CLOEXEC | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW, 0666); });
  if (fd_ < 0) {
    return noted(FailureKind::DeviceUnavailable, path_,
                 errno == ENOENT ? "its directory does not exist" : std::strerror(errno));
  }
  return {};
}

Result<void> PrinterPort::send(std::uint8_t byte) {
  if (fd_ < 0) return noted(FailureKind::DeviceUnavailable, path_, "not open");
  const auto deadline = steady_clock::now() + stallLimit_;
  bool waited = false;
  for (;;) {
    const long written = writeOne(byte);
    if (written == 1) return {};
    const int error = written < 0 ? errno : EAGAIN;
    if (error == EINTR) continue;
    const auto portStatus = status();
    if (error != EAGAIN && error != EWOULDBLOCK) {
      return noted(printerFailure(error, portStatus), path_, std::strerror(error));
    }
    // The printer takes no byte just now: wait for it while it is merely busy.
    if (portStatus && statusFailure(*portStatus)) {
      return noted(*statusFailure(*portStatus), path_, "the printer reports it");
    }
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
    if (left <= milliseconds::zero()) {
      return noted(printerFailure(EAGAIN, portStatus), path_,
                   "the printer took no byte for " + std::to_string(stallLimit_.count() / 1000) + " s");
    }
    if (!std::exchange(waited, true)) beforeWait();
    lookAtKeys();
    if (breakRequested()) return fail(FailureKind::BreakRequested);
    waitForRoom(left);
  }
}

Result<void> PrinterPort::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return {};
}

long PrinterPort::writeOne(std::uint8_t byte) const {
  if (target_ != Target::Pipe) return ::write(fd_, &byte, 1);
  // A pipe whose reader has gone would raise SIGPIPE and end the program; with
  // the signal held back the write fails with EPIPE instead, and the signal it
  // raised is taken out of the pending set.
  sigset_t pipeSignal;
  sigset_t previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  sigset_t pending;
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  const long written = ::write(fd_, &byte, 1);
  const int error = errno;
  if (written < 0 && error == EPIPE && !alreadyPending) {
    const timespec noWait{};
    sigtimedwait(&pipeSignal, nullptr, &noWait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

std::optional<std::uint8_t> PrinterPort::status() const {
  if (target_ != Target::Device) return std::nullopt;
  int value = 0;
  if (::ioctl(fd_, LPGETSTATUS, &value) != 0) return std::nullopt;  // not a parallel port
  return static_cast<std::uint8_t>(value);
}

void PrinterPort::waitForRoom(milliseconds limit) const {
  // A pipe tells when it has room; a port does not, so it is asked again shortly.
  if (target_ == Target::Pipe) {
    pollfd entry{fd_, POLLOUT, 0};
    ::poll(&entry, 1, static_cast<int>(std::min(limit, kLookInterval).count()));
    return;
  }
  ::poll(nullptr, 0, static_cast<int>(std::min(limit, kStallPause).count()));
}

}  // namespace palverin
