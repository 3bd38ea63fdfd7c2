#include "platform/case_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "files/dos_name.h"

namespace palverin {
namespace {

bool equalWithoutCase(std::string_view entry, std::string_view upperCase) {
  if (entry.size() != upperCase.size()) return false;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    if (upperCaseLetter(entry[i]) != upperCase[i]) return false;
  }
  return true;
}

// Present unless the host says plainly that it is not there; any other answer
// (no search permission, say) is left to the operation that follows to report.
// The entry itself counts: a symlink is present whether its target is or not.
bool present(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) return true;
  return errno != ENOENT && errno != ENOTDIR;
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

std::optional<std::string> scanWithoutCase(const std::string& directory, std::string_view upperCase) {
  std::unique_ptr<DIR, DirectoryCloser> stream(::opendir(directory.c_str()));
  if (!stream) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(stream.get())) {
    const std::string_view name = entry->d_name;
    if (!equalWithoutCase(name, upperCase)) continue;
    if (!best || name < *best) best = std::string(name);
  }
  return best;
}

}  // namespace

std::string joinPath(std::string_view directory, std::string_view entry) {
  std::string path(directory);
  if (path.empty() || path.back() != '/') path += '/';
  path += entry;
  return path;
}

std::optional<std::string> findEntry(const std::string& directory, std::string_view written,
                                     std::string_view upperCase) {
  if (!written.empty() && present(joinPath(directory, written))) return std::string(written);
  if (present(joinPath(directory, upperCase))) return std::string(upperCase);
  return scanWithoutCase(directory, upperCase);
}

}  // namespace palverin
