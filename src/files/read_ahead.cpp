#include "files/read_ahead.h"

namespace palverin {

Result<std::size_t> ReadAhead::refill(HostFiles& host, int handle, std::uint64_t offset,
                                      std::span<char> bytes) {
  if (bytes.size() > kSize) {
    PALVERIN_TRY_ASSIGN(const std::size_t count, host.readAt(handle, offset, bytes));
    if (watcher_ != nullptr) watcher_->read(offset, bytes.first(count), count < bytes.size());
    return count;
  }
  if (!window_) window_ = std::make_unique_for_overwrite<char[]>(kSize);
  filled_.reset();
  PALVERIN_TRY_ASSIGN(std::size_t count, host.readAt(handle, offset, std::span(window_.get(), kSize)));
  // A host may hand back fewer bytes than asked for before the end: read on,
  // so that a window is short only where the file ends, as holds() takes it.
  while (count > 0 && count < kSize) {
    PALVERIN_TRY_ASSIGN(const std::uint64_t length, host.length(handle));
    if (offset + count >= length) break;
    PALVERIN_TRY_ASSIGN(const std::size_t more,
                        host.readAt(handle, offset + count, std::span(window_.get() + count, kSize - count)));
    if (more == 0) break;
    count += more;
  }
  start_ = offset;
  filled_ = count;
  if (watcher_ != nullptr) watcher_->read(offset, std::span<const char>(window_.get(), count), count < kSize);
  return serve(offset, bytes);
}

}  // namespace palverin
