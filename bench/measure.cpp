// Runs one command and prints its wall time in microseconds and its peak
// resident memory in KB (the operating system's accounting of the child):
//
//   bench_measure [--setsid] [--in FILE] [--out FILE] [--report FILE] -- COMMAND [ARG...]
//
// --setsid starts COMMAND in a new session without a controlling terminal
// (palverin then runs headless); --in and --out redirect its standard input
// and both output streams; --report appends the figures to FILE instead of
// printing them (for a command whose standard output is a terminal).

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

long long nowMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

struct Options {
  bool newSession = false;
  const char* input = nullptr;
  const char* output = nullptr;
  const char* report = nullptr;
  char** command = nullptr;
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--") {
      options.command = argv + i + 1;
      return i + 1 < argc;
    }
    if (option == "--setsid") {
      options.newSession = true;
    } else if (i + 1 < argc && (option == "--in" || option == "--out" || option == "--report")) {
      const char*& target = option == "--in" ? options.input : option == "--out" ? options.output : options.report;
      target = argv[++i];
    } else {
      return false;
    }
  }
  return false;
}

void redirect(const char* path, int flags, std::initializer_list<int> targets) {
  const int fd = open(path, flags, 0644);
  if (fd < 0) {
    std::perror(path);
    _exit(126);
  }
  for (int target : targets) dup2(fd, target);
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--setsid] [--in FILE] [--out FILE] [--report FILE] -- COMMAND [ARG...]\n", argv[0]);
    return 2;
  }
  const long long start = nowMicroseconds();
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    if (options.newSession) setsid();
    if (options.input != nullptr) redirect(options.input, O_RDONLY, {STDIN_FILENO});
    if (options.output != nullptr) redirect(options.output, O_WRONLY | O_CREAT | O_APPEND, {STDOUT_FILENO, STDERR_FILENO});
    execvp(options.command[0], options.command);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0) return 1;
  const long long elapsed = nowMicroseconds() - start;
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  FILE* out = options.report != nullptr ? std::fopen(options.report, "a") : stdout;
  if (out == nullptr) return 1;
  std::fprintf(out, "%lld %ld %d\n", elapsed, usage.ru_maxrss, exitStatus);
  if (out != stdout) std::fclose(out);
  return 0;
}
