// One whole run, headless, in the directory given: the listing skipped, one
// merge pass of base 123 and the duplicates named, then the end; with the undo
// journal or without it. Prints how long the pass took (from the Enter that
// ends the duplicate entry to the end-of-pass key wait), in microseconds.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>

#include "console/console.h"
#include "driver/run.h"
#include "files/file_table.h"
#include "files/forwarding_host_files.h"
#include "journal/pass_journal.h"
#include "listing/printer_device.h"
#include "platform/host_file_system.h"
#include "platform/posix_standard_streams.h"
#include "platform/process_runner.h"

namespace {

using namespace palverin;
using Clock = std::chrono::steady_clock;

// Keys from a list; notes when the key that ends the duplicate entry is taken
// and when the next key is asked for.
class TimedKeys final : public KeySource {
 public:
  TimedKeys(const std::string& keys, std::size_t passStartsAfter) : passStartsAfter_(passStartsAfter) {
    for (char c : keys) keys_.push_back(Key::character(static_cast<std::uint8_t>(c)));
  }
  Result<Key> nextKey(bool) override {
    if (taken_ == passStartsAfter_ && !ended_) {
      ended_ = Clock::now();
    }
    if (keys_.empty()) return fail(FailureKind::InputExhausted);
    Key key = keys_.front();
    keys_.pop_front();
    if (++taken_ == passStartsAfter_) started_ = Clock::now();
    return key;
  }
  Result<std::optional<Key>> pollKey() override { return std::optional<Key>{}; }
  void discardTypeAhead() override {}
  bool breakPending() const override { return false; }
  [[nodiscard]] long long passMicroseconds() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(*ended_ - started_).count();
  }

 private:
  std::deque<Key> keys_;
  std::size_t passStartsAfter_;
  std::size_t taken_ = 0;
  Clock::time_point started_;
  std::optional<Clock::time_point> ended_;
};

class NoScreen final : public Renderer {
 public:
  void changed(const Screen&) override {}
  void present(const Screen&) override {}
  void beep() override {}
};

class SomeDay final : public palverin::Clock {
 public:
  Date today() const override { return {}; }
};

class NoPrinter final : public PrinterDevice {
 public:
  Result<void> open() override { return {}; }
  Result<void> send(std::uint8_t) override { return {}; }
  Result<void> close() override { return {}; }
};

// The host as it is, but a sync of the index is not made: the yardstick of
// what the sync of the index before the END record costs a pass.
class IndexUnsynced final : public ForwardingHostFiles {
 public:
  explicit IndexUnsynced(HostFiles& inner) : ForwardingHostFiles(inner) {}
  Result<HostFile> open(const DosName& n, HostOpen how) override {
    Result<HostFile> file = ForwardingHostFiles::open(n, how);
    if (file && n.file == "LEDGER.NDX" && how == HostOpen::RecordAccess) index_ = file->handle;
    return file;
  }
  Result<void> sync(int h) override { return h == index_ ? Result<void>{} : ForwardingHostFiles::sync(h); }
  Result<void> close(int h) override {
    if (h == index_) index_ = -1;
    return ForwardingHostFiles::close(h);
  }

 private:
  int index_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  const bool known = argc >= 4 && (std::strcmp(argv[2], "on") == 0 || std::strcmp(argv[2], "off") == 0 ||
                                   std::strcmp(argv[2], "on-index-unsynced") == 0);
  if (!known) {
    std::fprintf(stderr, "usage: %s <ledger directory> on|off|on-index-unsynced <duplicate>...\n", argv[0]);
    return 2;
  }
  std::filesystem::current_path(argv[1]);
  std::string keys =
      "\x1b"
      "123\r";
  for (int i = 3; i < argc; ++i) keys += std::string(argv[i]) + "\r";
  constexpr int kMostDuplicates = 19;  // the entry stops by itself after the 19th
  if (argc - 3 < kMostDuplicates) keys += "\r";
  const std::size_t passStartsAfter = keys.size();
  keys += "k\rk";

  auto posixHost = PosixHostFiles::fromEnvironment();
  if (!posixHost) return 1;
  IndexUnsynced unsynced(*posixHost);
  const bool indexUnsynced = std::strcmp(argv[2], "on-index-unsynced") == 0;
  HostFiles* host = indexUnsynced ? static_cast<HostFiles*>(&unsynced) : &*posixHost;
  TimedKeys timed(keys, passStartsAfter);
  NoScreen screen;
  SomeDay clock;
  Console console(timed, screen, clock);
  FileTable files(*host);
  PassJournal journal(*host);
  NoJournal noJournal;
  ProcessRunner runner;
  NoPrinter port;
  PrinterStream printer(port);
  PosixStandardStreams out;
  const bool journalled = std::strcmp(argv[2], "off") != 0;
  MergeJournal& recorder = journalled ? static_cast<MergeJournal&>(journal) : noJournal;
  const int status = runProgram(RunDevices{console, files, runner, printer, out, recorder});
  if (status != 0) return status;
  std::printf("%lld\n", timed.passMicroseconds());
  return 0;
}
