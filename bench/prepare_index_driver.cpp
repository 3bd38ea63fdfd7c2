// Runs index preparation once, headless, in the directory given: the padded
// copy, then SORT and the two COPY lines through the bundled interpreter,
// exactly as the program does at the start of a run.

#include <cstdio>
#include <filesystem>

#include "console/console.h"
#include "files/file_table.h"
#include "ledger/prepare_index.h"
#include "platform/host_file_system.h"
#include "platform/process_runner.h"

namespace {

using namespace palverin;

class NoKeys final : public KeySource {
 public:
  Result<Key> nextKey(bool) override { return fail(FailureKind::InputExhausted); }
  Result<std::optional<Key>> pollKey() override { return std::optional<Key>{}; }
  void discardTypeAhead() override {}
  bool breakPending() const override { return false; }
};

class NoScreen final : public Renderer {
 public:
  void changed(const Screen&) override {}
  void present(const Screen&) override {}
  void beep() override {}
};

class SomeDay final : public Clock {
 public:
  Date today() const override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <ledger directory>\n", argv[0]);
    return 2;
  }
  std::filesystem::current_path(argv[1]);
  auto host = PosixHostFiles::fromEnvironment();
  if (!host) return 1;
  NoKeys keys;
  NoScreen screen;
  SomeDay clock;
  Console console(keys, screen, clock);
  FileTable files(*host);
  ProcessRunner runner;
  StepTrail steps(keys);
  auto prepared = prepareIndex("", console, files, runner, steps);
  if (!prepared) {
    std::fprintf(stderr, "%s\n", std::string(failureMessage(prepared.error())).c_str());
    return 1;
  }
  return 0;
}
