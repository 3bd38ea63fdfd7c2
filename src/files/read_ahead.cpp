#include "files/read_ahead.h"

namespace palverin {

Result<std::size_t> ReadAhead::refill(HostFiles& host, int handle, std::uint64_t offset,
                                      std::span<char> bytes) {
  if (bytes.size() > kSize) return host.readAt(handle, offset, bytes);
  if (!window_) window_ = std::make_unique_for_overwrite<char[]>(kSize);
  filled_.reset();
  PALVERIN_TRY_ASSIGN(const std::size_t count, host.readAt(handle, offset, std::span(window_.get(), kSize)));
  start_ = offset;
  filled_ = count;
  return serve(offset, bytes);
}

}  // namespace palverin
