#pragma once
// Sees the bytes a file open for reading takes from the host, each block as
// the host gives it: lets the journal sum a duplicate's data file while it is
// appended, instead of reading it once more.

#include <cstdint>
#include <span>

namespace palverin {

class ReadWatcher {
 public:
  virtual ~ReadWatcher() = default;
  // `endOfFile`: the file ended with these bytes when they were read.
  virtual void read(std::uint64_t offset, std::span<const char> bytes, bool endOfFile) = 0;
};

}  // namespace palverin
