/*
 * Moves a command's bytes to and from host files or the process's standard streams. readAll calls
 * read until it returns 0, using sizeHint only to size its buffer. The host file classes each
 * carry an offset, so successive calls continue where the last success ended.
 */
#include "command/byte_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace palverin::command {
namespace {

constexpr std::size_t kBlockSize = 1 << 16;

FailureKind streamFailure(int error) {
  return error == ENOSPC ? FailureKind::DiskFull : FailureKind::DeviceIoError;
}

}  // namespace

Result<std::string> readAll(ByteInput& input) {
  std::string bytes;
  // One byte more than expected, so that the end is seen without growing.
  bytes.resize(input.sizeHint() + 1);
  std::size_t filled = 0;
  for (;;) {
    // Keeps the span non-empty, since a read into no space could return 0 and pass for the end.
    // With no hint, full reads grow the buffer from 1 to 65537, then 131074.
    if (bytes.size() == filled) bytes.resize(filled + std::max(kBlockSize, filled));
    PALVERIN_TRY_ASSIGN(const std::size_t got,
                        input.read(std::span<char>(bytes.data() + filled, bytes.size() - filled)));
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  return bytes;
}

std::size_t HostFileInput::sizeHint() {
  auto length = host_.length(handle_);
  return length ? static_cast<std::size_t>(*length) : 0;
}

Result<std::size_t> HostFileInput::read(std::span<char> buffer) {
  auto got = host_.readAt(handle_, offset_, buffer);
  if (got) offset_ += *got;
  return got;
}

Result<void> HostFileOutput::write(std::string_view bytes) {
  PALVERIN_TRY(host_.writeAt(handle_, offset_, std::span<const char>(bytes.data(), bytes.size())));
  offset_ += bytes.size();
  return {};
}

Result<std::size_t> StandardInput::read(std::span<char> buffer) {
  const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), stdin);
  // A short read that got some bytes still counts as success.
  if (got == 0 && std::ferror(stdin)) return fail(streamFailure(errno));
  return got;
}

Result<void> StandardOutput::write(std::string_view bytes) {
  std::FILE* stream = error_ ? stderr : stdout;
  // Flushing here makes a full disk fail this write, not a later one.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() ||
      std::fflush(stream) != 0)
    return fail(streamFailure(errno));
  return {};
}

}  // namespace palverin::command
