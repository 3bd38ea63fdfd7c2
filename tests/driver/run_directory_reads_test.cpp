// A whole run reads each directory once: the ledger directory's names are
// taken into a table at the first name not found by its spelling, and the
// run's own changes keep that table current from pass to pass.

#include <gtest/gtest.h>

#include <string>

#include "driver/run_fixture.h"
#include "journal/pass_journal.h"

namespace palverin::testing {
namespace {

std::string number(int n) {
  std::string digits = std::to_string(n);
  return std::string(5 - digits.size(), '0') + digits;
}

TEST(DirectoryReads, OnceForAHundredPassesWithAnotherProcesssFileAmongThem) {
  constexpr int kPasses = 100;
  std::string index;
  for (int n = 1; n <= 2 * kPasses; ++n) index += number(n) + "ENTRY\r\n";
  RunRig rig(index);
  // Pass p merges p + 100 into p; the duplicates of every tenth pass have no data file.
  for (int n = 1; n <= 2 * kPasses; ++n)
    if (n <= kPasses || n % 10 != 5) rig.write("LED" + number(n) + ".DAT", number(n) + " LINE\r\n");

  std::string keys = "\x1b";
  std::vector<int> passStarts;
  for (int pass = 1; pass <= kPasses; ++pass) {
    passStarts.push_back(static_cast<int>(keys.size()));
    keys += std::to_string(pass) + "\r" + std::to_string(pass + kPasses) + "\r\rk";
  }
  rig.script().type(keys).type("\rk");

  const std::string ledgers = rig.dir.root().string();
  const std::string undo = rig.dir.path("LEDGER.UND").string();
  PosixHostFiles& host = rig.dir.host();
  std::size_t atFirstPass = 0;
  std::size_t atPass51 = 0;
  rig.keys.beforeKey(passStarts[0], [&] { atFirstPass = host.directoryReads(ledgers); });
  rig.keys.beforeKey(passStarts[50], [&] {
    atPass51 = host.directoryReads(ledgers);
    rig.write("stranger.txt", "another program's file\r\n");
  });
  PassJournal journal(rig.host);
  EXPECT_EQ(runProgram(RunDevices{rig.console, rig.files, rig.commands, rig.printer, rig.out, journal}), 0);

  ASSERT_FALSE(rig.exists("LED00101.DAT")) << "the passes did not run";
  EXPECT_EQ(rig.read("LED00100.DAT"), "00100 LINE\r\n00200 LINE\r\n");
  EXPECT_EQ(rig.read("LED00005.DAT"), "00005 LINE\r\n") << "a missing duplicate is skipped";
  EXPECT_TRUE(rig.exists("LEDGER.UND/00100-01.DAT")) << "the duplicates' files went to the undo folder";
  // Read once a run at most: the host's reports keep the table current
  // through the program's own changes and the other process's file alike.
  EXPECT_EQ(atPass51 - atFirstPass, 0u) << "passes 1 to 50";
  EXPECT_EQ(host.directoryReads(ledgers) - atPass51, 0u) << "passes 51 to 100, after another process";
  EXPECT_LE(host.directoryReads(ledgers), 1u);
  EXPECT_EQ(host.directoryReads(undo), 1u);
}

}  // namespace
}  // namespace palverin::testing
