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
  //
  // A lock whose taker has ended is held only by the interpreters that run
  // handed it to, which die with it: it is waited for (10 s at most).
  [[nodiscard]] Result<void> lock(const std::string& hostDirectory);

  // The descriptors that hold the locks, for the interpreter to inherit.
  [[nodiscard]] std::vector<int> descriptors() const;

 private:
  struct Held {
    int descriptor;
    FileIdentity identity;
  };
  std::vector<Held> held_;
};

}  // namespace palverin
