#include "platform/unheld_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/case_lookup.h"

namespace palverin {
namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

std::vector<std::string> matchingEntries(const std::string& directory,
                                         bool (*matches)(std::string_view)) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, DirectoryCloser> stream(::opendir(directory.c_str()));
  if (!stream) return names;
  while (const dirent* entry = ::readdir(stream.get()))
    if (matches(entry->d_name)) names.emplace_back(entry->d_name);
  return names;
}

// The lock is taken on the file the name denotes, and the name must still
// denote it when it is deleted: a maker that renamed its file away, or a new
// file made under the name meanwhile, is left alone.
void removeIfUnheld(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return;
  struct stat opened {};
  struct stat named {};
  if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
      ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
      opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
    ::unlink(path.c_str());
  ::close(descriptor);
}

}  // namespace

void removeUnheldEntries(const std::string& directory, bool (*matches)(std::string_view)) {
  for (const std::string& name : matchingEntries(directory, matches))
    removeIfUnheld(joinPath(directory, name));
}

}  // namespace palverin
