// --history and --forget, and the directory lock that keeps all three commands
// away from a run in progress.

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "journal/journal_rig.h"

namespace palverin {
namespace {

using testing::JournalRig;

// Checks the commands that list, undo and forget recorded merge passes, by comparing their exact
// output and the files they leave. Passes get into the journal either through real runs of the
// program or by calling the journal directly, which lets a test choose the ledger prefix and the
// date. The commands are then run against the same directory, including while another host object
// holds its lock, when a directory has taken the journal's name, and after a pass that was refused
// before it began.
TEST(JournalCommands, HistoryListsEachPassAndForgetFreesTheSpace) {
  JournalRig rig;
  rig.writeDataFiles("BASE\r\n", "FOUR\r\nFIVE\r\n", "SEVEN\r\n");
  rig.prepare();
  EXPECT_EQ(
      rig.history().out,
      "No merge passes recorded: there is no journal LEDGER.JNL.\n");
  // The first pass appends FOUR, FIVE and SEVEN: 6 + 6 + 7 = 19 bytes in 3 lines. The second
  // appends the merged 00123, its own 6 bytes plus those 19, which gives 25 bytes in 4 lines.
  ASSERT_EQ(rig.runPasses({"123 456 789", "790 123"}), 0);
  // Undo takes back the latest pass only, so pass 2 is listed as undone and pass 1 stays complete.
  // The undo folder is left with the two duplicates of pass 1.
  ASSERT_EQ(rig.undo().status, 0);

  const CommandReport history = rig.history();
  EXPECT_EQ(history.status, 0);
  // Measured after the undo and before the forget, because the listing and the count of freed
  // bytes both depend on it.
  const std::string journalLength = std::to_string(rig.read("LEDGER.JNL").size());
  EXPECT_EQ(history.out,
            " pass  done at                    base     lines       bytes  state              duplicates\n"
            "    1  1994-03-07T00:00:00+00:00  00123  3 lines    19 bytes  complete           00456,00789\n"
            "    2  1994-03-07T00:00:00+00:00  00790  4 lines    25 bytes  undone             00123\n"
            "LEDGER.UND holds 2 files, 19 bytes; LEDGER.JNL is " +
                journalLength + " bytes.\n");
  EXPECT_EQ(showHistory(rig.dir.host(), "", true).out,
            "{\"number\":1,\"time\":\"1994-03-07T00:00:00+00:00\",\"base\":\"00123\","
            "\"duplicates\":[\"00456\",\"00789\"],\"lines\":3,\"bytes\":19,\"state\":\"complete\"}\n"
            "{\"number\":2,\"time\":\"1994-03-07T00:00:00+00:00\",\"base\":\"00790\","
            "\"duplicates\":[\"00123\"],\"lines\":4,\"bytes\":25,\"state\":\"undone\"}\n");

  const CommandReport forgot = rig.forget();
  EXPECT_EQ(forgot.status, 0);
  EXPECT_EQ(forgot.out, "Forgot every merge pass: removed LEDGER.JNL and 2 files from LEDGER.UND, " +
                            std::to_string(std::stoul(journalLength) + 19) +
                            " bytes freed. Nothing can be undone now.\n");
  EXPECT_FALSE(rig.exists("LEDGER.JNL"));
  EXPECT_TRUE(rig.dir.entries("LEDGER.UND").empty());
  EXPECT_EQ(rig.undo().err, "palverin: nothing left to undo\n");
  EXPECT_EQ(rig.forget().out, "Nothing to forget: there is no journal.\n");
}

TEST(JournalCommands, ReadThePrefixCreateNothingAndKeepAwayFromARun) {
  JournalRig rig;
  rig.write("LEDGERS/LED00123.DAT", "BASE\r\n");
  rig.write("LEDGERS/LED00456.DAT", "FOUR\r\n");
  rig.write("LEDGERS/LEDGER.NDX", "00456BAKER                                   \r\n");

  // No LEDGER.DAT: the current directory, and nothing is created there.
  const auto empty = rig.dir.entries();
  EXPECT_EQ(runJournalCommand({.command = JournalCommand::History}, rig.dir.host()).status, 0);
  EXPECT_EQ(rig.dir.entries(), empty);

  // From here on the commands must look in the directory named by this file instead of the current
  // one.
  rig.write("LEDGER.DAT", "LEDGERS\\\r\n");
  PassJournal journal(rig.dir.host());
  const std::string duplicates[] = {"00456"};
  ASSERT_TRUE(journal.beginPass("LEDGERS\\", PassPlan::of("LEDGERS\\", "00123", duplicates), "01-02-2026"));
  ASSERT_TRUE(journal.endPass());
  EXPECT_TRUE(rig.exists("LEDGERS/LEDGER.JNL"));

  // A run holds the ledger directory: refused, nothing changed.
  testing::LedgerDir other;
  // A second host object on the same root plays the part of the running program. It must outlive
  // the loop below, as it holds the lock the commands run into.
  PosixHostFiles runHost(rig.dir.root().string(), DriveMap{});
  Result<DosName> index = canonicalName("LEDGERS\\LEDGER.NDX");
  ASSERT_TRUE(index);
  ASSERT_TRUE(runHost.lockDirectoryOf(*index));
  // Taken while the lock is held, so the comparison at the end covers all three refused commands.
  const std::string before = rig.read("LEDGERS/LEDGER.JNL");
  for (JournalCommand command : {JournalCommand::Undo, JournalCommand::History, JournalCommand::Forget}) {
    const CommandReport refused = runJournalCommand({.command = command}, rig.dir.host());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "palverin: a run of palverin is working in this ledger directory; nothing was changed\n");
    EXPECT_EQ(refused.out, "");
  }
  EXPECT_EQ(rig.read("LEDGERS/LEDGER.JNL"), before);
}

TEST(JournalCommands, SayWhatIsThereWhenTheirNamesAreTakenByNoFileOfTheirs) {
  JournalRig rig;
  rig.prepare();
  rig.dir.makeDirectory("LEDGER.JNL");
  EXPECT_EQ(rig.forget().err, "palverin: LEDGER.JNL: a directory is there, not a journal; nothing was changed\n");
  EXPECT_EQ(rig.history().err, "palverin: LEDGER.JNL: Path/File access error\n");
  EXPECT_EQ(rig.undo().err, "palverin: LEDGER.JNL: Path/File access error\n");
  // Forget removes the journal, so it is the command that could have taken this directory away.
  EXPECT_TRUE(std::filesystem::is_directory(rig.dir.path("LEDGER.JNL")));
}

TEST(JournalCommands, APassRefusedAtTheBasesOpeningIsNoPassOfTheHistory) {
  // The base missing (so its creation is recorded first), or there: its
  // opening for appending is the fifth opening of its name in the run.
  const std::tuple<const char*, std::string, int> kRefusals[] = {
      {"the base to be created", "C:LED00123.DAT", 1},
      {"the base there", "C:LED00790.DAT", 5},
  };
  for (const auto& [name, refused, nth] : kRefusals) {
    JournalRig rig;
    rig.write("LED00790.DAT", "BASE\r\n");
    rig.write("LED00456.DAT", "FOUR\r\n");
    rig.prepare();
    // Taken after the preparation, so that only what the refused pass did can show up as a
    // difference.
    const auto before = rig.ledgerFiles();
    rig.host.add({.call = testing::HostCall::Open, .kind = FailureKind::PathFileAccessError, .nth = nth,
                  .andLater = true, .name = refused});
    (void)rig.runPasses({refused == "C:LED00790.DAT" ? "790 456" : "123 456"});
    EXPECT_TRUE(rig.showing("Path/File access error")) << name << "\n" << rig.screen();
    // The refusal also applies to later openings, so it has to be lifted before the commands and
    // the comparison touch the same files.
    rig.host.clear();
    EXPECT_EQ(rig.ledgerFiles(), before) << name;
    EXPECT_TRUE(rig.history().out.starts_with("No merge passes recorded")) << name << "\n" << rig.history().out;
    EXPECT_EQ(rig.undo().err, "palverin: nothing left to undo\n") << name;
  }
}

TEST(JournalCommands, HistoryAndUndoShowTheDateOnlyPassesOfOlderJournalsAlike) {
  JournalRig rig;
  rig.write("LED00123.DAT", "BASE\r\n");
  rig.write("LEDGER.NDX", "00123BAKER                                   \r\n");
  PassJournal journal(rig.dir.host());
  ASSERT_TRUE(journal.beginPass("", PassPlan::of("", "00123", {}), "01-02-2026"));
  ASSERT_TRUE(journal.endPass());
  const std::string out = rig.history().out;
  // The date is given as month-day-year and shown as year-month-day, padded to the width of a full
  // time. With no duplicates the last column says none.
  EXPECT_NE(out.find("\n    1  2026-01-02                 00123  0 lines     0 bytes  complete           none\n"),
            std::string::npos)
      << out;
  EXPECT_NE(showHistory(rig.dir.host(), "", true).out.find("\"time\":\"2026-01-02\""), std::string::npos);
  // Comes last because undoing changes the state that the listings above expect to be complete.
  const CommandReport undone = rig.undo();
  EXPECT_TRUE(undone.out.starts_with("Undid pass 1 of 2026-01-02: base 00123\n")) << undone.out;
}

}  // namespace
}  // namespace palverin
