/*
 * Runs one call at a time on a second thread while the caller waits in short slices. Both sides
 * meet in the Shared block under its mutex: run sets task, pending and busy, serve takes the task
 * and clears busy at its end. The thread holds its own shared_ptr to that block, so it can outlive
 * the worker once detached.
 */
#include "platform/spooler_worker.h"

#include <utility>

#include "platform/break_signal.h"

namespace palverin {
namespace {

constexpr std::chrono::milliseconds kLookInterval{50};

}  // namespace

SpoolerWorker::SpoolerWorker() : shared_(std::make_shared<Shared>()), thread_(serve, shared_) {}

SpoolerWorker::~SpoolerWorker() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->changed.notify_all();
  // A thread still in a call given up on keeps what it needs and ends with the process.
  if (abandoned_)
    thread_.detach();
  else
    thread_.join();
}

void SpoolerWorker::serve(const std::shared_ptr<Shared>& shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->changed.wait(lock, [&] { return shared->stop || shared->pending; });
    // Tests pending, not stop, so a task handed over before the stop is still run.
    if (!shared->pending) return;
    std::function<void()> task = std::move(shared->task);
    shared->pending = false;
    // Unlocked during the task, or the caller's timed wait could not get the mutex back to look at
    // its deadline.
    lock.unlock();
    task();
    lock.lock();
    shared->busy = false;
    shared->changed.notify_all();
  }
}

SpoolerWorker::Outcome SpoolerWorker::run(std::function<void()> call, std::chrono::steady_clock::time_point deadline,
                                          const std::function<void()>& look, bool breakEnds) {
  if (abandoned_) return Outcome::TimedOut;
  std::unique_lock lock(shared_->mutex);
  shared_->task = std::move(call);
  shared_->pending = true;
  shared_->busy = true;
  shared_->changed.notify_all();
  for (;;) {
    if (shared_->changed.wait_for(lock, kLookInterval, [&] { return !shared_->busy; })) return Outcome::Done;
    lock.unlock();
    if (look) look();
    const bool interrupted = breakEnds && breakRequested();
    const bool late = std::chrono::steady_clock::now() >= deadline;
    lock.lock();
    // The task may have ended while the lock was released for `look`; a finished call counts as
    // Done even if a break or the deadline came too.
    if (!shared_->busy) return Outcome::Done;
    if (interrupted || late) {
      abandoned_ = true;
      return interrupted ? Outcome::Interrupted : Outcome::TimedOut;
    }
  }
}

}  // namespace palverin
