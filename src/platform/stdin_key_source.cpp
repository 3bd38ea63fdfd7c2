/*
 * Reads keys from a descriptor through a buffer: fill makes bytes available, and decodeByte takes
 * them one at a time. nextKey blocks and pollKey does not, but both share the buffer, the end flag
 * and the held prefix, so a two-byte key may be split between reads or between the two calls.
 */
#include "platform/stdin_key_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/break_signal.h"
#include "platform/key_read_failure.h"

namespace palverin {

StdinKeySource::Fill StdinKeySource::fill(bool wait) {
  if (wake_) wake_();
  // Bytes already read are handed out before the descriptor is asked again, so start_ and end_ are
  // reset only once the buffer is used up.
  if (start_ < end_) return Fill::ready;
  if (ended_) return Fill::ended;
  pollfd entry{fd_, POLLIN, 0};
  const int ready = poll(&entry, 1, wait ? -1 : 0);
  if (ready < 0) return errno == EINTR ? Fill::interrupted : (ended_ = true, Fill::ended);
  if (ready == 0) return Fill::empty;
  const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return Fill::interrupted;
  if (got < 0) {
    // No key will come, and the input did not end as a file ends: a failure.
    readFailure_ = keyReadFailureLine("standard input", errno);
    // Reported as an interruption, not an end: nextKey loops, sees the termination request and
    // returns BreakRequested instead of InputExhausted.
    requestTermination();
    return Fill::interrupted;
  }
  if (got == 0) {
    ended_ = true;
    return Fill::ended;
  }
  start_ = 0;
  end_ = static_cast<std::size_t>(got);
  return Fill::ready;
}

std::optional<Key> StdinKeySource::decodeByte() {
  const auto byte = static_cast<std::uint8_t>(buffer_[start_++]);
  // The bytes 00 48 give nothing, then Key::scan(0x48). The prefix is tested first, so a second 00
  // is taken as a scan code and not as a new prefix.
  if (heldPrefix_) {
    heldPrefix_.reset();
    return Key::scan(byte);
  }
  if (byte == 0x00) {
    heldPrefix_ = byte;
    return std::nullopt;
  }
  return Key::character(byte);
}

Result<Key> StdinKeySource::nextKey(bool stopOnBreak) {
  while (true) {
    // Checked again on every pass, so a wait that a signal cut short ends here if the signal asked
    // for a break.
    if (palverin::terminationRequested() || (stopOnBreak && breakRequested()))
      return fail(FailureKind::BreakRequested);
    switch (fill(true)) {
      case Fill::ended:
        return fail(FailureKind::InputExhausted);
      case Fill::ready:
        if (auto key = decodeByte()) return *key;
        break;
      case Fill::empty:
      case Fill::interrupted:
        break;
    }
  }
}

Result<std::optional<Key>> StdinKeySource::pollKey() {
  while (true) {
    switch (fill(false)) {
      case Fill::ended:
        return fail(FailureKind::InputExhausted);
      case Fill::ready:
        if (auto key = decodeByte()) return key;
        break;
      case Fill::empty:
      case Fill::interrupted:
        // An interrupted look counts as no key; the caller is not held for another try.
        return std::nullopt;
    }
  }
}

bool StdinKeySource::breakPending() const { return breakRequested(); }

bool StdinKeySource::terminationRequested() const { return palverin::terminationRequested(); }

}  // namespace palverin
