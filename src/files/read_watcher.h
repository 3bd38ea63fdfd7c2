#pragma once
// Sees the bytes a file open for reading takes from the host, each block as
// the host gives it: lets the journal sum a duplicate's data file while it is
// appended, instead of reading it once more.

#include <cstdint>
#include <span>

#include "files/host_files.h"

namespace palverin {

class ReadWatcher {
 public:
  virtual ~ReadWatcher() = default;
  // Once, as the watching begins: the host file the bytes come from, so that
  // what is done with the file later is done to this one.
  virtual void watching(FileIdentity file) = 0;
  // `endOfFile`: the file ended with these bytes when they were read.
  virtual void read(std::uint64_t offset, std::span<const char> bytes, bool endOfFile) = 0;
};

}  // namespace palverin
