// Index preparation with the real process runner: a recording COMSPEC and the
// bundled interpreter.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "ledger/prepare_index.h"
#include "platform/process_runner.h"
#include "support/console_rig.h"
#include "support/ledger_dir.h"

namespace palverin::testing {
namespace {

namespace fs = std::filesystem;

// Each run appends its argument count and arguments to CALLS.TXT beside it;
// it exits with the status in the file EXIT.TXT, if there is one.
constexpr std::string_view kRecorder =
    "#!/bin/sh\n"
    "here=$(dirname \"$0\")\n"
    "printf '%s|' \"$#\" \"$@\" >> \"$here/CALLS.TXT\"; echo >> \"$here/CALLS.TXT\"\n"
    "[ -f \"$here/EXIT.TXT\" ] && exit \"$(cat \"$here/EXIT.TXT\")\"\n"
    "exit 0\n";

// The process's working directory and COMSPEC for one test, put back after it.
class ProcessScope {
 public:
  // The old directory and COMSPEC are saved before anything changes. The value is copied into a
  // string because the pointer from getenv may not survive a later setenv.
  explicit ProcessScope(const fs::path& directory) : previous_(fs::current_path()) {
    if (const char* value = std::getenv("COMSPEC")) comspec_ = value;
    fs::current_path(directory);
  }
  ~ProcessScope() {
    fs::current_path(previous_);
    // An unset COMSPEC is put back as unset, not as an empty value; the optional keeps the two
    // apart.
    if (comspec_)
      ::setenv("COMSPEC", comspec_->c_str(), 1);
    else
      ::unsetenv("COMSPEC");
  }

 private:
  fs::path previous_;
  std::optional<std::string> comspec_;
};

class PrepareIndexProcessTest : public LedgerDirTest, public ConsoleRig {
 protected:
  Result<void> prepare(std::string_view prefix) {
    return prepareIndex(prefix, console, files, runner, steps);
  }
  // The recorder neither sorts nor copies, so a test using it sees which commands were issued
  // while LEDGER.NDX keeps its contents. It must be executable to be started as COMSPEC.
  void useRecorder() {
    dir.write("tools/rec.sh", kRecorder);
    fs::permissions(dir.path("tools/rec.sh"), fs::perms::owner_all);
    ::setenv("COMSPEC", dir.path("tools/rec.sh").c_str(), 1);
  }

  // The directory belongs to a base class, so it exists before this member is built and outlives
  // it. The process has therefore left the directory by the time it is destroyed.
  ProcessScope scope{dir.root()};
  ProcessRunner runner;
};

// The leading 2 is the argument count, and each argument is followed by a bar. The whole command,
// redirections and blanks included, has to arrive as one argument, for the interpreter to take
// apart.
TEST_F(PrepareIndexProcessTest, TheInterpreterGetsSlashCAndEachLineAsItsTwoArguments) {
  useRecorder();
  dir.write("LEDGER.NDX", "00001A\r\n");
  dir.write("L/LEDGER.NDX", "00001A\r\n");
  ASSERT_TRUE(prepare(""));
  ASSERT_TRUE(prepare("C:\\L\\"));
  EXPECT_EQ(dir.read("tools/CALLS.TXT"),
            "2|/C|SORT /+6 <LEDGER.NEW >LEDGER.SRT|\n"
            "2|/C|COPY LEDGER.NDX LEDGER.OLD|\n"
            "2|/C|COPY LEDGER.NEW LEDGER.NDX|\n"
            "2|/C|SORT /+6 <C:\\L\\LEDGER.NEW >C:\\L\\LEDGER.SRT|\n"
            "2|/C|COPY C:\\L\\LEDGER.NDX C:\\L\\LEDGER.OLD|\n"
            "2|/C|COPY C:\\L\\LEDGER.NEW C:\\L\\LEDGER.NDX|\n");
}

// The sort is the first command, so failing there means that neither the backup nor the
// replacement of the index is attempted.
TEST_F(PrepareIndexProcessTest, AnInterpreterExitingSixtyOneIsDiskFullAndNothingMoreRuns) {
  useRecorder();
  dir.write("tools/EXIT.TXT", "61");
  dir.write("LEDGER.NDX", "00001A\r\n");
  auto failed = prepare("");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), FailureKind::DiskFull);
  EXPECT_EQ(dir.read("tools/CALLS.TXT"), "2|/C|SORT /+6 <LEDGER.NEW >LEDGER.SRT|\n");
  EXPECT_EQ(dir.read("LEDGER.NDX"), "00001A\r\n");
}

// The program cannot be started at all, which is reported differently from one that exits with an
// error; the step stays at the sort, where it happened.
TEST_F(PrepareIndexProcessTest, AComspecNamingAMissingProgramIsAnIllegalFunctionCall) {
  ::setenv("COMSPEC", dir.path("tools/NOSUCH.EXE").c_str(), 1);
  dir.write("LEDGER.NDX", "00001A\r\n");
  auto failed = prepare("");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), FailureKind::IllegalFunctionCall);
  EXPECT_EQ(steps.current(), Step::PrepareSort);
  EXPECT_EQ(dir.read("LEDGER.NDX"), "00001A\r\n");
}

TEST_F(PrepareIndexProcessTest, TheBundledInterpreterSortsBacksUpAndReplaces) {
  ::unsetenv("COMSPEC");
  const std::string index = "00003SMITH\r\n00001jones\r\n00002Smith\r\n00004ADAMS";
  dir.write("LEDGER.NDX", index);
  dir.write("LEDGER.OLD", "a backup from an earlier run\r\n");
  ASSERT_TRUE(prepare(""));
  // Pads to 45 characters and adds CR LF, 47 bytes in all. The line must not be longer than 45, or
  // the unsigned subtraction would wrap.
  auto padded = [](std::string_view line) { return std::string(line) + std::string(45 - line.size(), ' ') + "\r\n"; };
  const std::string expectedNew =
      padded("00003SMITH") + padded("00001jones") + padded("00002Smith") + padded("00004ADAMS");
  EXPECT_EQ(dir.read("LEDGER.NEW"), expectedNew);
  EXPECT_EQ(dir.read("LEDGER.NDX"), expectedNew);
  EXPECT_EQ(dir.read("LEDGER.OLD"), index);
  // The sort compares from column 6, so the numbers do not count, nor does case: SMITH and Smith
  // are equal and keep their input order, 00003 before 00002. Only LEDGER.SRT is sorted; the index
  // keeps its own order.
  EXPECT_EQ(dir.read("LEDGER.SRT"),
            padded("00004ADAMS") + padded("00001jones") + padded("00003SMITH") + padded("00002Smith"));
  EXPECT_EQ(rowText(console.screen(), 5), "        1 File(s) copied");
  EXPECT_EQ(rowText(console.screen(), 6), "        1 File(s) copied");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"LEDGER.NDX", "LEDGER.NEW", "LEDGER.OLD",
                                                     "LEDGER.SRT"}));
}

}  // namespace
}  // namespace palverin::testing
