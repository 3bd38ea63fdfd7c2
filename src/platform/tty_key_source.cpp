/*
 * Turns the bytes a terminal sends into keys, handed out oldest first. `nextKey` and `pollKey`
 * serve from `queue_` and call `collect` when it is empty; `collect` polls, reads, runs the bytes
 * through the decoder and passes the events to `take`. Break events bypass the queue and become a
 * request, which `nextKey` looks at before any queued key.
 */
#include "platform/tty_key_source.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/break_signal.h"
#include "platform/key_read_failure.h"

namespace palverin {

void TtyKeySource::take(const std::vector<KeyEvent>& events) {
  for (const KeyEvent& event : events) {
    if (event.kind == KeyEvent::Kind::breakRequest)
      requestBreak();
    else
      queue_.push_back(event.key);
  }
}

void TtyKeySource::collect(Wait wait) {
  if (wake_) wake_();
  using std::chrono::steady_clock;
  int timeoutMs = wait == Wait::untilInput ? -1 : 0;
  // Bytes held by the decoder limit even an endless wait. With a timeout of 50 ms and 20.4 ms
  // gone, the 29.6 ms left are rounded up to 30, so that poll does not return just before the time
  // is up.
  if (decoder_.pending()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        escTimeout_ - (steady_clock::now() - heldSince_));
    if (left.count() <= 0) {
      take(decoder_.timeout());
      return;
    }
    if (wait == Wait::untilInput) timeoutMs = static_cast<int>(left.count());
  }
  pollfd entry{fd_, POLLIN, 0};
  const int ready = poll(&entry, 1, timeoutMs);
  if (ready < 0) return;  // a signal: the caller looks at the break request
  if (ready == 0) {
    // With `Wait::none` poll returns at once, so the clock has to say whether the held bytes have
    // waited long enough.
    if (decoder_.pending() && steady_clock::now() - heldSince_ >= escTimeout_)
      take(decoder_.timeout());
    return;
  }
  std::array<char, 256> buffer{};
  const ssize_t got = read(fd_, buffer.data(), buffer.size());
  if (got <= 0) {
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // The terminal has hung up or fails: nothing will ever be typed again.
    if (got < 0) readFailure_ = keyReadFailureLine("the terminal", errno);
    // Ends the loop in `nextKey`, which would otherwise meet the same end of input over and over.
    requestTermination();
    return;
  }
  take(decoder_.feed({buffer.data(), static_cast<std::size_t>(got)}));
  if (decoder_.pending()) heldSince_ = steady_clock::now();  // silence is timed from the last byte
}

Result<Key> TtyKeySource::nextKey(bool stopOnBreak) {
  while (true) {
    if (palverin::terminationRequested() || (stopOnBreak && breakRequested()))
      return fail(FailureKind::BreakRequested);
    if (!queue_.empty()) {
      const Key key = queue_.front();
      queue_.pop_front();
      return key;
    }
    collect(Wait::untilInput);
  }
}

Result<std::optional<Key>> TtyKeySource::pollKey() {
  if (queue_.empty()) collect(Wait::none);
  if (queue_.empty()) return std::optional<Key>{};
  const Key key = queue_.front();
  queue_.pop_front();
  return std::optional<Key>{key};
}

void TtyKeySource::discardTypeAhead() {
  // Read what has arrived; a break key among it still counts.
  for (int round = 0; round < 64; ++round) {
    pollfd entry{fd_, POLLIN, 0};
    if (poll(&entry, 1, 0) <= 0) break;
    std::array<char, 256> buffer{};
    const ssize_t got = read(fd_, buffer.data(), buffer.size());
    if (got <= 0) break;
    take(decoder_.feed({buffer.data(), static_cast<std::size_t>(got)}));
  }
  decoder_.reset();
  queue_.clear();
}

bool TtyKeySource::breakPending() const { return breakRequested(); }

bool TtyKeySource::terminationRequested() const { return palverin::terminationRequested(); }

}  // namespace palverin
