// A merge killed at any moment loses no line: each line of each duplicate is
// then in the base's data file, or still in the duplicate's, or both.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "merge/data_file_merge.h"
#include "support/child_process.h"
#include "support/console_rig.h"
#include "support/ledger_dir.h"

namespace palverin {
namespace {

constexpr int kDuplicates = 6;
constexpr int kLinesEach = 120;
constexpr int kKills = 40;

std::string duplicateNumber(int duplicate) { return "00" + std::to_string(200 + duplicate); }
std::string dataFile(std::string_view number) { return "LED" + std::string(number) + ".DAT"; }
std::string lineOf(int duplicate, int line) {
  return "LEDGER " + duplicateNumber(duplicate) + " ENTRY " + std::to_string(line) +
         std::string(30, '.');
}
std::string duplicateContent(int duplicate) {
  std::string bytes;
  for (int line = 0; line < kLinesEach; ++line) bytes += lineOf(duplicate, line) + "\r\n";
  return bytes;
}

void prepare(const testing::LedgerDir& dir) {
  dir.write(dataFile("00100"), "BASE\r\n");
  for (int d = 0; d < kDuplicates; ++d) dir.write(dataFile(duplicateNumber(d)), duplicateContent(d));
}

// The child's whole life: the data-file steps of one pass, as the run takes them.
[[noreturn]] void mergeAndExit(testing::LedgerDir& dir) {
  testing::ConsoleRig rig;
  const LedgerFiles ledger{rig.console, dir.files(), rig.steps};
  const Result<TextFile> base = openBaseForAppending(ledger, DataFile("", "00100"));
  if (!base) ::_exit(2);
  for (int d = 0; d < kDuplicates; ++d) {
    TextFile duplicateFile;
    if (!appendDuplicateDataFile(ledger, DataFile("", duplicateNumber(d)), *base, duplicateFile)) ::_exit(3);
    if (!dir.files().closeFile(duplicateFile)) ::_exit(4);
    if (!deleteDuplicateDataFile(ledger, DataFile("", duplicateNumber(d)))) ::_exit(5);
  }
  ::_exit(dir.files().closeAllFiles() ? 0 : 6);
}

// Runs the merge in a child, killed after `delay` (never, when negative);
// returns its exit status, or -1 when it was killed.
int runChild(testing::LedgerDir& dir, std::chrono::microseconds delay) {
  const pid_t child = ::fork();
  if (child == 0) mergeAndExit(dir);
  return testing::killAfterAndReap(child, delay);
}

// Checks that no line is lost; counts the duplicates already gone.
int checkNothingLost(const testing::LedgerDir& dir, const std::string& label) {
  const std::string base = dir.read(dataFile("00100"));
  EXPECT_EQ(base.substr(0, 6), "BASE\r\n") << label;
  std::set<std::string> baseLines;
  for (std::size_t start = 0, end; (end = base.find("\r\n", start)) != std::string::npos;
       start = end + 2)
    baseLines.insert(base.substr(start, end - start));
  int gone = 0;
  for (int d = 0; d < kDuplicates; ++d) {
    const std::string name = dataFile(duplicateNumber(d));
    if (dir.exists(name)) {
      EXPECT_EQ(dir.read(name), duplicateContent(d)) << label << " " << name;
      continue;
    }
    ++gone;
    for (int line = 0; line < kLinesEach; ++line)
      EXPECT_TRUE(baseLines.contains(lineOf(d, line)))
          << label << ": " << lineOf(d, line) << " lost with " << name;
  }
  return gone;
}

// How long an undisturbed merge takes here: the median of three runs, so that
// one slowed by the machine does not place every kill after the end.
std::chrono::microseconds undisturbedMerge() {
  std::array<std::chrono::microseconds, 3> runs{};
  for (auto& run : runs) {
    testing::LedgerDir dir;
    prepare(dir);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runChild(dir, std::chrono::microseconds{-1}), 0);
    run = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(checkNothingLost(dir, "undisturbed"), kDuplicates);
  }
  std::sort(runs.begin(), runs.end());
  return runs[1];
}

TEST(MergeCrash, AKilledMergeLosesNoLine) {
  // The kills are spread over the whole merge; some must land inside it. On
  // a loaded machine a round can miss it by chance: the merge is timed again
  // and the round run again, twice at most.
  constexpr int kRounds = 3;
  int midway = 0;
  std::chrono::microseconds whole{};
  for (int round = 0; round < kRounds && midway == 0; ++round) {
    whole = undisturbedMerge();
    if (::testing::Test::HasFailure()) return;
    for (int kill = 0; kill < kKills; ++kill) {
      testing::LedgerDir dir;
      prepare(dir);
      const std::chrono::microseconds delay{whole.count() * kill / (kKills - 5)};
      const int status = runChild(dir, delay);
      ASSERT_TRUE(status == -1 || status == 0) << "the merge itself failed with " << status;
      const int gone = checkNothingLost(dir, "killed after " + std::to_string(delay.count()) + " us");
      if (gone > 0 && gone < kDuplicates) ++midway;
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(midway, 0) << "a merge takes " << whole.count() << " us";
}

}  // namespace
}  // namespace palverin
