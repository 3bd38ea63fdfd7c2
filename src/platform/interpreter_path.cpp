/*
 * Finds the program that runs command lines: COMSPEC wins outright, and only without it is the
 * running binary's own path read and its surroundings searched.
 */
#include "platform/interpreter_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace palverin {
namespace {

bool isExecutableFile(const std::string& path) {
  struct stat info {};
  // Directories can pass the X_OK test too, hence the check for a regular file; stat follows
  // links, so a link to one counts.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

Result<std::string> ownExecutable() {
  std::array<char, 4096> buffer{};
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink cuts a long path silently, so a full buffer counts as failure: 4095 bytes is the
  // longest path accepted.
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
    return fail(FailureKind::IllegalFunctionCall);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

Result<std::string> bundledInterpreterBeside(std::string_view executable) {
  const std::size_t slash = executable.rfind('/');
  if (slash == std::string_view::npos) return fail(FailureKind::IllegalFunctionCall);
  // Keeps the slash: "/opt/bin/x" gives "/opt/bin/", then "/opt/bin/../libexec/palverin/" is tried
  // second.
  const std::string directory(executable.substr(0, slash + 1));
  const std::string name(kBundledInterpreterName);
  for (const std::string& candidate :
       {directory + name, directory + "../libexec/palverin/" + name})
    if (isExecutableFile(candidate)) return candidate;
  return fail(FailureKind::IllegalFunctionCall);
}

Result<std::string> interpreterPath() {
  if (const char* comspec = std::getenv("COMSPEC")) return std::string(comspec);
  PALVERIN_TRY_ASSIGN(auto executable, ownExecutable());
  return bundledInterpreterBeside(executable);
}

}  // namespace palverin
