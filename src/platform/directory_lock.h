#pragma once
// Exclusive locks on host directories, held until the process ends.

#include <string>
#include <vector>

#include "common/failure.h"
#include "files/host_files.h"

namespace palverin {

class DirectoryLocks {
 public:
  DirectoryLocks() = default;
  DirectoryLocks(const DirectoryLocks&) = delete;
  DirectoryLocks& operator=(const DirectoryLocks&) = delete;
  ~DirectoryLocks();

  // flock on the directory itself, so that no lock file appears beside the
  // ledger files. PermissionDenied while another process holds it; locking a
  // directory this object already holds again is no failure.
  [[nodiscard]] Result<void> lock(const std::string& hostDirectory);

 private:
  struct Held {
    int descriptor;
    FileIdentity identity;
  };
  std::vector<Held> held_;
};

}  // namespace palverin
