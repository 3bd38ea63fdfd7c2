#pragma once
// Runs part of a test in a child process (a new session, another process
// group, another controlling terminal) and hands back what it reports.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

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

}  // namespace palverin::testing
