#pragma once
// Whole runs with the undo journal over one temporary ledger directory, and
// the undo, history and forget commands over the same directory.

#include <map>
#include <string>
#include <string_view>

#include "driver/run_fixture.h"
#include "journal/journal_commands.h"
#include "journal/pass_journal.h"

namespace palverin::testing {

inline constexpr std::string_view kSkipListing = "\x1b";

// A sample directory: an index of five ledgers, the base with two lines.
inline std::string sampleIndex() {
  return "00123BAKER\r\n00456BAKER\r\n00789BAKER\r\n00790BAKER\r\n00791SMITH\r\n";
}

struct JournalRig : RunRig {
  explicit JournalRig(std::string_view index = sampleIndex()) : RunRig(index) {}

  // One run: the listing skipped, one pass per entry ("123 456 789"), then the end.
  int runPasses(std::initializer_list<std::string_view> passes, CommandRunner* runner = nullptr) {
    script().type(kSkipListing);
    for (std::string_view pass : passes) {
      std::string typed;
      for (char c : pass) typed += c == ' ' ? '\r' : c;
      script().type(typed).type("\r\r").type("k");
    }
    script().type("\rk");
    PassJournal journal(host);
    return runProgram(RunDevices{console, files, runner ? *runner : commands, printer, out, journal});
  }
  // The base and two duplicates with data files.
  void writeDataFiles(std::string_view base, std::string_view four, std::string_view seven) {
    write("LED00123.DAT", base);
    write("LED00456.DAT", four);
    write("LED00789.DAT", seven);
  }
  // A run that only prepares the index: afterwards the directory is as any
  // merge finds it.
  void prepare() { ASSERT_EQ(runPasses({}), 0); }

  CommandReport undo() { return undoNewestPass(dir.host(), ""); }
  CommandReport history() { return showHistory(dir.host(), ""); }
  CommandReport forget() { return forgetJournal(dir.host(), ""); }

  // Every ledger file with its bytes: the index and the data files.
  [[nodiscard]] std::map<std::string, std::string> ledgerFiles() const {
    std::map<std::string, std::string> found;
    for (const std::string& name : dir.entries())
      if (name == "LEDGER.NDX" || (name.starts_with("LED") && name.ends_with(".DAT") && name != "LEDGER.DAT"))
        found[name] = dir.read(name);
    return found;
  }
};

}  // namespace palverin::testing
