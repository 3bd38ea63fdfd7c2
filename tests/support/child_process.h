#pragma once
// Runs part of a test in a child process (a new session, another process
// group, another controlling terminal) and hands back what it reports.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace palverin::testing {

// Forks; the child runs `body` and ends, and the text it returned comes back here.
inline std::string inChildProcess(const std::function<std::string()>& body) {
  int report[2];
  if (pipe(report) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    ::close(report[0]);
    const std::string result = body();
    [[maybe_unused]] auto written = ::write(report[1], result.data(), result.size());
    _exit(0);
  }
  ::close(report[1]);
  std::string result;
  char buffer[512];
  ssize_t got;
  while ((got = ::read(report[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(got));
  ::close(report[0]);
  waitpid(child, nullptr, 0);
  return result;
}

// Kills `child` with SIGKILL after `delay` (never, when negative), then reaps
// it; its exit status, or -1 when it did not exit by itself.
inline int killAfterAndReap(pid_t child, std::chrono::microseconds delay) {
  if (delay.count() >= 0) {
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace palverin::testing
