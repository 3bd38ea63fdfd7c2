// The fatal report byte for byte, the key wait for return, and the start-up
// failure, through whole runs where the failure arises.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "driver/fatal_report.h"
#include "driver/run_fixture.h"
#include "files/dos_name.h"

namespace palverin::testing {
namespace {

constexpr const char* kHitAnyKey = "\r\nHit any key to return to system\r\n";

// Line ends stand on both sides, so two reports in a row, or a report and kHitAnyKey, have an
// empty line between them.
std::string reportOf(std::string_view line) { return "\r\n" + std::string(line) + "\r\n"; }

// Expected addresses are worked out from the step, so the tests below check which step failed
// without repeating its number. The digits themselves are pinned by the literal texts in the first
// test.
std::string address(Step step) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", kCodeSegment, offsetOf(step));
  return text;
}

// A missing line number drops the whole "in line" part, a value without a message of its own gets
// the general text, and a small offset is padded to four digits: 0x7 gives 0007.
TEST(FatalReportLine, NamesTheMessageTheLineAndTheAddress) {
  EXPECT_EQ(fatalReportLine(FailureKind::OutOfPaper, 200, 0x0ABC),
            "Out of paper in line 200 of module PALVERIN at address 1F4A:0ABC");
  EXPECT_EQ(fatalReportLine(FailureKind::FileNotFound, std::nullopt, 0x7),
            "File not found in module PALVERIN at address 1F4A:0007");
  EXPECT_EQ(fatalReportLine(static_cast<FailureKind>(99), std::nullopt, 0xFFFF),
            "Unprintable error in module PALVERIN at address 1F4A:FFFF");
}

// The address is what tells these steps apart in a report. With equal offsets, a test that
// compares address(step) could pass although the wrong step had failed.
TEST(FatalReportLine, EachStepHasItsOwnAddress) {
  EXPECT_NE(offsetOf(Step::PrepareOpenIndex), offsetOf(Step::PrepareOpenPaddedCopy));
  EXPECT_NE(offsetOf(Step::T3CloseAll), offsetOf(Step::EndingCloseAll));
}

TEST(FatalReport, IndexMissingAtStartWithOutputRedirected) {
  RunRig rig("");
  std::filesystem::remove(rig.dir.path("LEDGER.NDX"));
  rig.script().type("x");  // typed ahead, never asked for
  EXPECT_EQ(rig.run(), kExitFailure);
  EXPECT_EQ(rig.out.bytes(), reportOf("File not found in module PALVERIN at address " +
                                      address(Step::PrepareOpenIndex)));
  EXPECT_EQ(rig.out.pauses(), 0);
  // The index is opened before the copy is created, so a missing index leaves no new file behind.
  EXPECT_FALSE(rig.exists("LEDGER.NEW"));
  EXPECT_EQ(rig.screen(),
            "VELMORANTH HISTORICAL LEDGER REPAIR UTILITY\n"
            "CREATING LEDGER.NEW AS DUPLICATE OF PRIOR LEDGER.NDX\nPLEASE WAIT...");
}

TEST(FatalReport, IndexMissingAtStartOnATerminalWaitsForAFreshKey) {
  RunRig rig("");
  std::filesystem::remove(rig.dir.path("LEDGER.NDX"));
  rig.out.setConsole(true, true);
  rig.script().type("xy");  // typed while the stage ran: they must not answer
  // This key comes in only once the type-ahead is thrown away. So x and y are the two discarded
  // keys and k is the one taken; a wait that read old input would end on x.
  rig.keys.arriveAfterDiscard("k");
  EXPECT_EQ(rig.run(), kExitFailure);
  EXPECT_EQ(rig.out.bytes(), reportOf("File not found in module PALVERIN at address " +
                                      address(Step::PrepareOpenIndex)) +
                                 kHitAnyKey);
  EXPECT_EQ(rig.script().discarded(), 2);
  EXPECT_EQ(rig.script().taken(), 1);
  EXPECT_EQ(rig.out.pauses(), 1);
  EXPECT_GE(rig.renderer.presents(), 1);  // the screen is drawn before the report
}

TEST(FatalReport, KeyWaitSkippedWhenOnlyInputIsRedirected) {
  RunRig rig("");
  std::filesystem::remove(rig.dir.path("LEDGER.NDX"));
  // The first flag is the input and the second the output; the key wait needs both to be the
  // console.
  rig.out.setConsole(false, true);
  EXPECT_EQ(rig.run(), kExitFailure);
  EXPECT_EQ(rig.out.bytes().find("Hit any key"), std::string::npos);
}

TEST(FatalReport, PrinterFailingAtACharacterNamesLine200) {
  RunRig rig;
  // The heading and its empty line are 48 bytes; the 49th is the listing's first.
  rig.printerDevice.failAtByte(48, FailureKind::OutOfPaper);
  rig.script().type("  ");  // the printer prompt, then the note's key
  EXPECT_EQ(rig.run(), kExitFailure);
  EXPECT_EQ(rig.out.bytes(), reportOf("Out of paper in line 200 of module PALVERIN at address " +
                                      address(Step::Listing200)));
  EXPECT_FALSE(rig.printerDevice.isOpen());  // closing all files ended the printer stream
}

TEST(FatalReport, AFailureWhileClosingIsASecondReport) {
  RunRig rig;
  rig.printerDevice.failAtByte(48, FailureKind::OutOfPaper);
  rig.host.failFor(HostCall::Close, "C:LEDGER.SRT", FailureKind::DiskFull);
  rig.out.setConsole(true, true);
  rig.script().type("  ");
  EXPECT_EQ(rig.run(), kExitFailure);
  EXPECT_EQ(rig.out.bytes(),
            reportOf("Out of paper in line 200 of module PALVERIN at address " +
                     address(Step::Listing200)) +
                reportOf("Disk full in line 200 of module PALVERIN at address " +
                         address(Step::EndingCloseAll)) +
                kHitAnyKey);
}

TEST(FatalReport, OverflowInTheFirstPassNamesLine290) {
  RunRig rig;
  // Esc has a call of its own because the hex escape in "\x1b123" would take in the digits as
  // well. The base 123 is accepted; the duplicate 1E999 is too large a number and ends the run.
  rig.script().type("\x1b").type("123\r1E999\r");
  EXPECT_EQ(rig.run(), kExitFailure);
  EXPECT_EQ(rig.out.bytes(), reportOf("Overflow in line 290 of module PALVERIN at address " +
                                      address(Step::P3DuplicateEntry)));
  EXPECT_EQ(rig.screen().find("PROGRAM EXECUTION"), std::string::npos);
}

TEST(FatalReport, LedgerDirectoryThatCannotBeLocked) {
  struct Case {
    const char* configuration;
    const char* message;
  };
  // The first name is malformed because of the asterisk; the second is well formed, but there is
  // no such directory. Both fail at the lock, before LEDGER.NEW is made.
  for (const Case& c : {Case{"A*B\\\r\n", "Bad file name"}, Case{"NOPE\\\r\n", "Path not found"}}) {
    RunRig rig;
    rig.write("LEDGER.DAT", c.configuration);
    EXPECT_EQ(rig.run(), kExitFailure) << c.configuration;
    EXPECT_EQ(rig.out.bytes(), reportOf(std::string(c.message) + " in module PALVERIN at address " +
                                        address(Step::LockLedgerDirectory)));
    EXPECT_FALSE(rig.exists("LEDGER.NEW"));
  }
}

TEST(FatalReport, SecondCopyOnTheSameDirectoryIsKeptOut) {
  RunRig rig;
  DriveMap drives;
  drives.map('C', rig.dir.root().string());
  PosixHostFiles first(rig.dir.root().string(), drives);
  // The lock must be held while the run starts, so the object that took it stays in scope to the
  // end of the test. If it could not be taken, the rest would prove nothing.
  ASSERT_TRUE(first.lockDirectoryOf(*canonicalName("LEDGER.NDX")));
  EXPECT_EQ(rig.run(), kExitFailure);
  EXPECT_EQ(rig.out.bytes(), reportOf("Permission denied in module PALVERIN at address " +
                                      address(Step::LockLedgerDirectory)));
  EXPECT_FALSE(rig.exists("LEDGER.NEW"));
}

TEST(StartupFailure, MessageBetweenLineEnds) {
  RecordingStreams out(true);
  EXPECT_EQ(reportStartupFailure(out, "Error during run-time initialization"), kExitFailure);
  EXPECT_EQ(out.bytes(), "\r\nError during run-time initialization\r\n");
  EXPECT_EQ(out.pauses(), 0);
}

}  // namespace
}  // namespace palverin::testing
