// A run without a journal (the journal benchmark's yardstick): the pass
// merges as the journal's does, deletes the duplicates' data files, and
// leaves no trace of a journal.

#include <gtest/gtest.h>

#include "journal/journal_rig.h"
#include "journal/merge_journal.h"

namespace palverin {
namespace {

TEST(NoJournal, APassDeletesTheDuplicatesAndRecordsNothing) {
  testing::JournalRig rig;
  rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
  rig.prepare();
  std::filesystem::remove(rig.dir.path("LEDGER.JNL"));
  rig.script().type(testing::kSkipListing).type("123\r456\r789\r999\r\rk\rk");
  NoJournal none;
  ASSERT_EQ(runProgram(RunDevices{rig.console, rig.files, rig.commands, rig.printer, rig.out, none}), 0)
      << rig.screen();
  EXPECT_EQ(rig.read("LED00123.DAT"), "BASE\r\nFOUR\r\nSEVEN\r\n");
  EXPECT_FALSE(rig.exists("LED00456.DAT"));
  EXPECT_FALSE(rig.exists("LED00789.DAT"));
  EXPECT_FALSE(rig.exists("LEDGER.JNL"));
  EXPECT_FALSE(rig.exists("LEDGER.UND"));
  EXPECT_EQ(rig.read("LEDGER.NDX").substr(47, 47), testing::indexRecord("00456"));
}

}  // namespace
}  // namespace palverin
