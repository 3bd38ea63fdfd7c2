#pragma once
// A thread of its own for the print spooler's library calls. The library
// waits on its connection in loops of its own (a second for a reply here,
// a reconnection there) that no callback of ours reaches, so a spooler that
// stops answering would hold the program for as long as it pleases. Each call
// runs here instead, while the caller waits with its limit and the break in
// view; a call given up on is left to its thread, its connection shut down.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace palverin {

class SpoolerWorker {
 public:
  enum class Outcome { Done, Interrupted, TimedOut };

  SpoolerWorker();
  ~SpoolerWorker();
  SpoolerWorker(const SpoolerWorker&) = delete;
  SpoolerWorker& operator=(const SpoolerWorker&) = delete;

  // Runs `call` on the thread and waits for it until `deadline`, calling
  // `look` every 50 ms (keys read, screen brought up to date); a break request
  // ends the wait when `breakEnds`. `call` must own what it uses: after a wait given up on it
  // may go on running. A worker whose call was given up on takes no more calls.
  [[nodiscard]] Outcome run(std::function<void()> call, std::chrono::steady_clock::time_point deadline,
                            const std::function<void()>& look, bool breakEnds = true);
  // True once a call was given up on.
  [[nodiscard]] bool abandoned() const { return abandoned_; }

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> task;
    bool pending = false;  // a task waits to be taken
    bool busy = false;     // from the hand-over to the end of the task
    bool stop = false;
  };
  static void serve(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  bool abandoned_ = false;
};

}  // namespace palverin
