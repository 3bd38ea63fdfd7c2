#include "platform/interrupted_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace palverin {

int syncDirectory(const std::string& path) {
  int directory = -1;
  do {
    directory = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (directory < 0 && errno == EINTR);
  if (directory < 0) return 0;
  const int error = retried([&] { return ::fsync(directory); }) == 0 ? 0 : errno;
  ::close(directory);
  return error;
}

DIR* openDirectoryStream(const std::string& path) {
  DIR* stream = nullptr;
  do {
    stream = ::opendir(path.c_str());
  } while (stream == nullptr && errno == EINTR);
  return stream;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

StepError replaceWithTemporary(int fd, const std::string& temporary, const std::string& path) {
  StepError failed;
  if (retried([&] { return ::fsync(fd); }) != 0) failed = {HostOperation::Sync, errno};
  // A close interrupted by a signal has still closed the descriptor.
  if (::close(fd) != 0 && failed.error == 0 && errno != EINTR) failed = {HostOperation::Close, errno};
  if (failed.error == 0 && retried([&] { return ::rename(temporary.c_str(), path.c_str()); }) != 0)
    failed = {HostOperation::Rename, errno};
  // The file is in place by now: a directory that cannot be synced does not
  // make the write a failure.
  if (failed.error == 0) static_cast<void>(syncDirectory(directoryOf(path)));
  return failed;
}

}  // namespace palverin
