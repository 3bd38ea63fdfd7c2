#include "files/read_ahead.h"

#include <algorithm>
#include <cstring>

namespace palverin {

// A window that ended short met the end of the file: what lies past it is the end.
bool ReadAhead::holds(std::uint64_t offset, std::size_t count) const {
  if (!filled_ || offset < start_) return false;
  const std::uint64_t end = start_ + *filled_;
  return offset + count <= end || (*filled_ < kSize && offset <= end);
}

Result<std::size_t> ReadAhead::read(HostFiles& host, int handle, std::uint64_t offset,
                                    std::span<char> bytes) {
  if (bytes.size() > kSize) return host.readAt(handle, offset, bytes);
  if (!holds(offset, bytes.size())) {
    if (!window_) window_ = std::make_unique_for_overwrite<char[]>(kSize);
    filled_.reset();
    auto count = host.readAt(handle, offset, std::span(window_.get(), kSize));
    if (!count) return fail(count.error());
    start_ = offset;
    filled_ = *count;
  }
  const auto from = static_cast<std::size_t>(offset - start_);
  const std::size_t count = std::min(bytes.size(), *filled_ - from);
  std::memcpy(bytes.data(), window_.get() + from, count);
  return count;
}

}  // namespace palverin
