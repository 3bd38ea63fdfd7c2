/*
 * Resolves a name to a directory entry by asking the host for exact spellings first and the
 * directory's table last.
 */
#include "platform/case_lookup.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/directory_table.h"

namespace palverin {

namespace {

// As entryPresent; the status too when the host gave it.
bool entryPresent(const std::string& path, std::optional<struct stat>* seen) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) {
    if (seen != nullptr) *seen = status;
    return true;
  }
  // Other errors, such as EACCES, count as present but leave `seen` unset, so true does not
  // promise a status.
  return errno != ENOENT && errno != ENOTDIR;
}

}  // namespace

bool entryPresent(const std::string& path) { return entryPresent(path, nullptr); }

std::string joinPath(std::string_view directory, std::string_view entry) {
  std::string path(directory);
  if (path.empty() || path.back() != '/') path += '/';
  path += entry;
  return path;
}

std::optional<std::string> findEntry(DirectoryTables& tables, const std::string& directory,
                                     std::string_view written, std::string_view upperCase,
                                     std::optional<struct stat>* status, bool* directoryThere) {
  if (status != nullptr) status->reset();
  if (directoryThere != nullptr) *directoryThere = false;
  // An empty component would give the directory's own path with a slash, which would pass as an
  // entry.
  if (!written.empty() && entryPresent(joinPath(directory, written), status)) return std::string(written);
  // The same spelling is not asked for twice.
  if (written != upperCase && entryPresent(joinPath(directory, upperCase), status)) return std::string(upperCase);
  return tables.findWithoutCase(directory, upperCase, directoryThere);
}

}  // namespace palverin
