#pragma once
// A whole run for tests: the real console over scripted keys, the real file
// table over a temporary directory (with faults that can be injected per
// file), a command runner doing SORT and COPY in process, a fake printer and
// recorded standard output.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run.h"
#include "console/standard_streams.h"
#include "files/command_runner.h"
#include "files/file_table.h"
#include "journal/pass_journal.h"
#include "listing/fake_printer_device.h"
#include "listing/printer_stream.h"
#include "platform/host_file_system.h"
#include "support/capture_renderer.h"
#include "support/console_rig.h"
#include "support/failing_host_files.h"
#include "support/ledger_dir.h"
#include "support/scripted_keys.h"

namespace palverin::testing {

namespace fs = std::filesystem;

// Keys as the run sees them, with what a terminal adds: the host's request to
// end, and keys that arrive only once the type-ahead has been thrown away.
class RunKeys final : public KeySource {
 public:
  ScriptedKeys& script() { return script_; }
  void requestTermination() { terminated_ = true; }
  void arriveAfterDiscard(std::string_view characters) { later_ = characters; }
  // The operator presses Ctrl+Break once every scripted key has been taken.
  void breakWhenIdle() { breakWhenIdle_ = true; }
  // The operator presses Ctrl+Break as soon as `seen` holds (the screen shows something).
  void breakWhen(std::function<bool()> seen) { breakWhen_ = std::move(seen); }
  // Something happens (another process acts) before key number `taken` (from 0) is taken.
  void beforeKey(int taken, std::function<void()> action) { actions_[taken] = std::move(action); }

  Result<Key> nextKey(bool stopOnBreak) override {
    if (terminated_) return fail(FailureKind::BreakRequested);
    if (breakWhenIdle_ && script_.waiting() == 0) script_.requestBreak();
    act();
    return script_.nextKey(stopOnBreak);
  }
  Result<std::optional<Key>> pollKey() override {
    act();
    return script_.pollKey();
  }
  void discardTypeAhead() override {
    script_.discardTypeAhead();
    if (!later_.empty()) script_.type(later_);
    later_.clear();
  }
  bool breakPending() const override {
    return terminated_ || script_.breakPending() || (breakWhen_ && breakWhen_());
  }
  bool terminationRequested() const override { return terminated_; }

 private:
  void act() {
    const auto due = actions_.find(script_.taken());
    if (due == actions_.end()) return;
    const std::function<void()> action = std::move(due->second);
    actions_.erase(due);
    action();
  }

  ScriptedKeys script_;
  std::map<int, std::function<void()>> actions_;
  bool terminated_ = false;
  bool breakWhenIdle_ = false;
  std::function<bool()> breakWhen_;
  std::string later_;
};

class RecordingStreams final : public StandardStreams {
 public:
  explicit RecordingStreams(bool console) : inputConsole_(console), outputConsole_(console) {}
  void write(std::string_view bytes) override { bytes_ += bytes; }
  bool inputIsConsole() const override { return inputConsole_; }
  bool outputIsConsole() const override { return outputConsole_; }
  void pause() override { ++pauses_; }

  void setConsole(bool input, bool output) {
    inputConsole_ = input;
    outputConsole_ = output;
  }
  [[nodiscard]] const std::string& bytes() const { return bytes_; }
  [[nodiscard]] int pauses() const { return pauses_; }

 private:
  std::string bytes_;
  bool inputConsole_;
  bool outputConsole_;
  int pauses_ = 0;
};

// SORT /+n <in >out and COPY a b, done in process on the directory (empty prefix).
class InProcessCommands final : public CommandRunner {
 public:
  explicit InProcessCommands(const fs::path& directory) : directory_(directory) {}

  Result<CommandOutcome> run(std::string_view commandLine) override {
    lines_.emplace_back(commandLine);
    std::istringstream words{std::string(commandLine)};
    std::string verb, a, b, c;
    words >> verb >> a >> b >> c;
    if (verb == "COPY") {
      fs::copy_file(directory_ / a, directory_ / b, fs::copy_options::overwrite_existing);
      return CommandOutcome{0, "        1 File(s) copied\r\n"};
    }
    if (verb == "SORT") {
      const std::size_t column = std::stoul(a.substr(2));
      std::vector<std::string> lines = splitLines(read(b.substr(1)));
      const std::string out = c.substr(1);
      std::stable_sort(lines.begin(), lines.end(), [&](const std::string& x, const std::string& y) {
        return key(x, column) < key(y, column);
      });
      std::ofstream file(directory_ / out, std::ios::binary);
      for (const std::string& line : lines) file << line << "\r\n";
      return CommandOutcome{0, ""};
    }
    return CommandOutcome{1, "Bad command or file name\r\n"};
  }
  [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

 private:
  static std::string key(const std::string& line, std::size_t column) {
    return line.size() >= column ? line.substr(column - 1) : std::string{};
  }
  static std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
  std::string read(const std::string& name) const {
    std::ifstream file(directory_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }
  fs::path directory_;
  std::vector<std::string> lines_;
};

// The run's machinery over one temporary ledger directory.
struct RunRig : ConsoleOn<RunKeys> {
  LedgerDir dir;
  FailingHostFiles host{dir.host()};
  FileTable files{host};
  FakePrinterDevice printerDevice;
  PrinterStream printer{printerDevice};
  InProcessCommands commands{dir.root()};
  RecordingStreams out{false};

  // An index of records "NNNNNtext", one a line.
  explicit RunRig(std::string_view index = "00123BAKER\r\n00456BAKER\r\n00789BAKER\r\n") {
    write("LEDGER.NDX", index);
  }

  ScriptedKeys& script() { return keys.script(); }
  // One run as a process makes it, with the undo journal on the same host.
  int run() {
    PassJournal journal(host);
    return runProgram(RunDevices{console, files, commands, printer, out, journal});
  }

  void write(const std::string& name, std::string_view bytes) { dir.write(name, bytes); }
  [[nodiscard]] std::string read(const std::string& name) const { return dir.read(name); }
  [[nodiscard]] bool exists(const std::string& name) const { return dir.exists(name); }
  void makeReadOnly(const std::string& name) { dir.makeReadOnly(name); }
  [[nodiscard]] std::string screen() const { return screenText(renderer.last()); }
  // The console's own screen, drawn or not.
  [[nodiscard]] bool showing(std::string_view text) const {
    return screenText(console.screen()).find(text) != std::string::npos;
  }
};

// The padded record of the index for `text`, as preparation leaves it.
inline std::string indexRecord(std::string_view text) {
  std::string record(text);
  record.resize(45, ' ');
  return record + "\r\n";
}

}  // namespace palverin::testing
