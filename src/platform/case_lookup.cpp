/*
 * Finds a name's directory entry by trying its exact spellings on the host first and asking the
 * directory's table only when both are absent.
 */
#include "platform/case_lookup.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/directory_table.h"

namespace palverin {

bool entryPresent(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) return true;
  // ENOTDIR means that something above the entry is not a directory, so the entry cannot exist.
  return errno != ENOENT && errno != ENOTDIR;
}

std::string joinPath(std::string_view directory, std::string_view entry) {
  std::string path(directory);
  if (path.empty() || path.back() != '/') path += '/';
  path += entry;
  return path;
}

std::optional<std::string> findEntry(DirectoryTables& tables, const std::string& directory,
                                     std::string_view written, std::string_view upperCase) {
  // An empty component would join to the directory itself and count as present.
  if (!written.empty() && entryPresent(joinPath(directory, written))) return std::string(written);
  if (written != upperCase && entryPresent(joinPath(directory, upperCase))) return std::string(upperCase);
  return tables.findWithoutCase(directory, upperCase);
}

}  // namespace palverin
