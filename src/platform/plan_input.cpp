#include "platform/plan_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace palverin {
namespace {

constexpr const char* kTooLarge = "too large for a plan";

std::unexpected<std::string> hostReason(int error) { return std::unexpected(std::string(std::strerror(error))); }

// Reads to the end, or one byte past the bound.
std::expected<std::string, std::string> readBounded(int descriptor) {
  std::string text;
  std::array<char, 64 * 1024> piece{};
  for (;;) {
    const ssize_t got = ::read(descriptor, piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return hostReason(errno);
    if (got == 0) return text;
    text.append(piece.data(), static_cast<std::size_t>(got));
    if (text.size() > kPlanSizeLimit) return std::unexpected(std::string(kTooLarge));
  }
}

}  // namespace

std::expected<std::string, std::string> readPlanInput(const std::string& name) {
  // Standard input as it is: a pipe or a redirected file, read to its end.
  if (name == "-") return readBounded(STDIN_FILENO);
  int descriptor = -1;
  do {
    // Not blocked on a FIFO nobody writes: it is refused once it is seen.
    descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return hostReason(errno);
  struct stat status {};
  std::expected<std::string, std::string> text = std::unexpected(std::string("not a regular file"));
  if (::fstat(descriptor, &status) != 0) {
    text = hostReason(errno);
  } else if (S_ISDIR(status.st_mode)) {
    text = hostReason(EISDIR);
  } else if (S_ISREG(status.st_mode)) {
    if (static_cast<std::uint64_t>(status.st_size) > kPlanSizeLimit)
      text = std::unexpected(std::string(kTooLarge));
    else
      text = readBounded(descriptor);
  }
  ::close(descriptor);
  return text;
}

}  // namespace palverin
