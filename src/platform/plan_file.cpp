/*
 * Loads, probes and replaces a plan by its host path. Reading leaves the type and size checks to
 * readPlanInput, while replacing fills a sibling file through writeAll and then hands its
 * descriptor to replaceWithTemporary. Failures become a FailureKind taken from errno, except in
 * reading, which returns the reason as text.
 */
#include "platform/plan_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_errors.h"
#include "platform/interrupted_calls.h"
#include "platform/plan_input.h"

namespace palverin {
namespace {

FailureKind failed(HostOperation operation) { return failureForErrno(operation, errno); }

Result<void> writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return fail(failed(HostOperation::Write));
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

std::expected<std::optional<std::string>, std::string> readPlanFile(const std::string& path) {
  // Standard input is the review's terminal: "-" can only be a file.
  const std::string name = path == "-" ? "./-" : path;
  struct stat status {};
  // Only ENOENT counts as absent; any other stat error falls through to readPlanInput, whose own
  // open gives the reason.
  if (::stat(name.c_str(), &status) != 0 && errno == ENOENT) return std::optional<std::string>{};
  std::expected<std::string, std::string> text = readPlanInput(name);
  if (!text) return std::unexpected(std::move(text.error()));
  return std::optional<std::string>{std::move(*text)};
}

Result<bool> planFileExists(const std::string& path) {
  struct stat status {};
  // lstat does not follow links, so a dangling link exists here although readPlanFile finds
  // nothing.
  if (::lstat(path.c_str(), &status) == 0) return true;
  if (errno == ENOENT) return false;
  return fail(failed(HostOperation::Status));
}

Result<void> replacePlanFile(const std::string& path, std::string_view text) {
  const std::string temporary = path + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(failed(HostOperation::OpenForWriting));
  Result<void> written = writeAll(fd, text);
  // writeAll has already turned errno into a failure kind, so closing the descriptor here cannot
  // change what is reported.
  if (!written) {
    ::close(fd);
  } else if (const StepError step = replaceWithTemporary(fd, temporary, path); step.error != 0) {
    written = fail(failureForErrno(step.operation, step.error));
  }
  if (!written) ::unlink(temporary.c_str());
  return written;
}

}  // namespace palverin
