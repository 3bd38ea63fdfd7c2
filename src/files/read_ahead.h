#pragma once
// A read-ahead window under one open file: reads that move forward through the
// file are served from one large host read instead of a host read each. The
// program still takes one record or one buffer at a time; only the host sees
// fewer, larger reads.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "common/failure.h"
#include "files/host_files.h"
#include "files/read_watcher.h"

namespace palverin {

class ReadAhead {
 public:
  static constexpr std::size_t kSize = 64 * 1024;

  // As HostFiles::readAt: up to bytes.size() bytes at `offset`, fewer at the
  // end. Refills the window at `offset` when the bytes are not all in it.
  [[nodiscard]] Result<std::size_t> read(HostFiles& host, int handle, std::uint64_t offset,
                                         std::span<char> bytes) {
    if (!holds(offset, bytes.size())) return refill(host, handle, offset, bytes);
    return serve(offset, bytes);
  }
  // Forgets what the window holds: the file has been written to.
  void drop() { filled_.reset(); }
  // From now on `watcher` sees each block the host gives (nullptr: none).
  void watch(ReadWatcher* watcher) { watcher_ = watcher; }

 private:
  // A window that ended short met the end of the file: what lies past it is the end.
  [[nodiscard]] bool holds(std::uint64_t offset, std::size_t count) const {
    if (!filled_ || offset < start_ || count > kSize) return false;
    const std::uint64_t end = start_ + *filled_;
    return offset + count <= end || (*filled_ < kSize && offset <= end);
  }
  [[nodiscard]] std::size_t serve(std::uint64_t offset, std::span<char> bytes) const {
    const auto from = static_cast<std::size_t>(offset - start_);
    const std::size_t count = std::min(bytes.size(), *filled_ - from);
    std::memcpy(bytes.data(), window_.get() + from, count);
    return count;
  }
  [[nodiscard]] Result<std::size_t> refill(HostFiles& host, int handle, std::uint64_t offset,
                                           std::span<char> bytes);

  std::unique_ptr<char[]> window_;    // allocated at the first read
  std::uint64_t start_ = 0;           // the file offset of window_[0]
  std::optional<std::size_t> filled_;  // bytes the last refill placed; none: nothing held
  ReadWatcher* watcher_ = nullptr;
};

}  // namespace palverin
