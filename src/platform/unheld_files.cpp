#include "platform/unheld_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/case_lookup.h"
#include "platform/directory_table.h"
#include "platform/interrupted_calls.h"

namespace palverin {
namespace {

// The lock is taken on the file the name denotes, and the name must still
// denote it when it is deleted: a maker that renamed its file away, or a new
// file made under the name meanwhile, is left alone.
void removeIfUnheld(DirectoryTables& tables, const std::string& directory, const std::string& entry) {
  const std::string path = joinPath(directory, entry);
  const int descriptor = retried([&] { return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); });
  if (descriptor < 0) return;
  struct stat opened {};
  struct stat named {};
  if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
      ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
      opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
    DirectoryTables::OwnChange change = tables.beginChange(directory);
    if (::unlink(path.c_str()) == 0) {
      change.removed(entry);
      tables.endChange(change);
    }
  }
  ::close(descriptor);
}

}  // namespace

void removeUnheldEntries(DirectoryTables& tables, const std::string& directory,
                         bool (*matches)(std::string_view)) {
  for (const std::string& entry : tables.entriesMatching(directory, matches))
    removeIfUnheld(tables, directory, entry);
}

}  // namespace palverin
