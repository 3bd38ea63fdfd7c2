// The break request at a prompt, in a pass and at a key wait; the host's
// request to end; the end of redirected input at a key wait.

#include <string>

#include <gtest/gtest.h>

#include "driver/fatal_report.h"
#include "driver/run_fixture.h"

namespace palverin::testing {
namespace {

// The trailing blank belongs to the prompt: what the operator types follows it directly, as the
// check with 12 needs.
constexpr const char* kBasePrompt = "ENTER LEDGER NUMBER TO STORE AS BASE (ENTER ONLY TO QUIT): ";
// It starts with a line end because *Break* is written without one.
constexpr const char* kHitAnyKey = "\r\nHit any key to return to system\r\n";

// The default index also lists 00789, which gets no data file here.
void withDataFiles(RunRig& rig) {
  rig.write("LED00123.DAT", "B1\r\n");
  rig.write("LED00456.DAT", "D1\r\n");
}

TEST(BreakRequest, AtAPromptRightAfterWhatWasTyped) {
  RunRig rig;
  rig.out.setConsole(true, true);
  // The z enters the script when the type-ahead is discarded, so it stands for a key pressed after
  // the break. A run that waited without discarding would not receive it.
  rig.keys.arriveAfterDiscard("z");
  rig.script().type("\x1b").type("12");
  // The break is requested when the run asks for a key and the script is empty, which is after the
  // 12 has been taken.
  rig.keys.breakWhenIdle();
  EXPECT_EQ(rig.run(), kExitSuccess);
  EXPECT_EQ(rig.out.bytes(), std::string("*Break*") + kHitAnyKey);
  EXPECT_EQ(rowText(rig.renderer.last(), 7), std::string(kBasePrompt) + "12");
  EXPECT_EQ(rig.screen().find("PROGRAM EXECUTION"), std::string::npos);
  EXPECT_EQ(rig.script().waiting(), 0u);  // the typed-ahead keys went, the fresh one answered
  EXPECT_GE(rig.script().discarded(), 1);
  EXPECT_EQ(rig.out.pauses(), 1);
}

TEST(BreakRequest, InAPassClosesTheFilesAndDoesNoMore) {
  RunRig rig;
  withDataFiles(rig);
  // The break arrives with the key that ends the entry: the pass stops before P4.
  rig.script().type("\x1b").type("123\r456\r").breakAfter(9).type("\r");
  EXPECT_EQ(rig.run(), kExitSuccess);
  EXPECT_EQ(rig.out.bytes(), "*Break*");  // redirected: no key wait
  // An unchanged base together with a surviving 00456 file shows that the pass neither appended
  // nor removed anything.
  EXPECT_EQ(rig.read("LED00123.DAT"), "B1\r\n");
  EXPECT_TRUE(rig.exists("LED00456.DAT"));
  EXPECT_EQ(rig.screen().find("PROGRAM EXECUTION"), std::string::npos);
}

TEST(BreakRequest, AtAKeyWaitTakesEffectAfterTheKey) {
  RunRig rig;
  withDataFiles(rig);
  // Esc is key 1, 123 with Enter keys 2 to 5, 456 with Enter 6 to 9, the empty entry 10 and k 11.
  // The break therefore comes with the key that answers the READY text, after the merge is
  // complete.
  rig.script().type("\x1b").type("123\r456\r\r").breakAfter(11).type("k").type("\r");
  EXPECT_EQ(rig.run(), kExitSuccess);
  EXPECT_EQ(rig.out.bytes(), "*Break*");
  EXPECT_EQ(rig.read("LED00123.DAT"), "B1\r\nD1\r\n");  // the pass had ended
  EXPECT_NE(rig.screen().find("READY FOR NEXT CONCATENATION. HIT ANY KEY..."), std::string::npos);
  EXPECT_EQ(rig.screen().find("PROGRAM EXECUTION"), std::string::npos);
}

TEST(BreakRequest, WhileADataFileGoesByStopsBeforeItsNextLine) {
  struct Case {
    const char* name;
    const char* breakOn;  // the break comes once this line stands on the screen
    const char* notShown;
    const char* base;     // the base's data file afterwards
  };
  const Case cases[] = {
      {"showing the base", "B2", "B3", "B1\r\nB2\r\nB3\r\n"},
      {"appending a duplicate", "D2", "D3", "B1\r\nB2\r\nB3\r\nD1\r\nD2\r\n"},
  };
  for (const Case& c : cases) {
    RunRig rig;
    rig.write("LED00123.DAT", "B1\r\nB2\r\nB3\r\n");
    rig.write("LED00456.DAT", "D1\r\nD2\r\nD3\r\nD4\r\n");
    // The condition is tested again at each breakPending() call and reads the console's own
    // screen, so it doesn't depend on a redraw. It holds references to rig and c, which both
    // outlive the run.
    rig.keys.breakWhen([&rig, &c] { return rig.showing(c.breakOn); });
    // These keys would carry the pass to its end, so it is the break that stops it.
    rig.script().type("\x1b").type("123\r456\r\rk");
    EXPECT_EQ(rig.run(), kExitSuccess) << c.name;
    EXPECT_EQ(rig.out.bytes(), "*Break*") << c.name;
    EXPECT_FALSE(rig.showing(c.notShown)) << c.name;
    // When appending stops at D2, D1 and D2 are already in the base: a break keeps the lines
    // written so far and doesn't roll them back.
    EXPECT_EQ(rig.read("LED00123.DAT"), c.base) << c.name;
    EXPECT_EQ(rig.read("LED00456.DAT"), "D1\r\nD2\r\nD3\r\nD4\r\n") << c.name;  // never deleted
    EXPECT_FALSE(rig.showing("PROGRAM EXECUTION")) << c.name;
  }
}

TEST(BreakRequest, WrittenBuffersReachTheFilesAndAFailureThereIsReported) {
  RunRig rig;
  withDataFiles(rig);
  // The failure is met when the files are closed on the way out. It turns the break's success
  // status into a failure, and the report stands between *Break* and the key wait.
  rig.host.failFor(HostCall::Close, "C:LED00123.DAT", FailureKind::DiskFull);
  rig.out.setConsole(true, true);
  rig.script().type("\x1b").type("123\r\r").breakAfter(7).type("k");
  EXPECT_EQ(rig.run(), kExitFailure);
  EXPECT_EQ(rig.out.bytes(),
            "*Break*\r\n" +
                fatalReportLine(FailureKind::DiskFull, 290, offsetOf(Step::EndingCloseAll)) +
                "\r\n" + kHitAnyKey);
}

TEST(HostTermination, EndsAsABreakWithoutTheKeyWait) {
  RunRig rig;
  rig.out.setConsole(true, true);
  rig.script().type("\x1b").type("123\r");
  // The request is set before the run starts, so the first nextKey() fails with BreakRequested and
  // the typed keys stay unread.
  rig.keys.requestTermination();
  EXPECT_EQ(rig.run(), kExitTerminated);
  // If the two codes were equal, the check above could not tell this ending from an ordinary
  // break.
  EXPECT_NE(kExitTerminated, kExitSuccess);
  EXPECT_EQ(rig.out.bytes(), "*Break*");
  EXPECT_EQ(rig.out.pauses(), 0);
}

TEST(InputEnd, AtTheTerminationKeyAfterAFailureStillFails) {
  RunRig rig;
  withDataFiles(rig);
  // The index write that fails is the blanking of the duplicate's record, so the run is already in
  // its pass when it stops.
  rig.host.failFor(HostCall::WriteAt, "C:LEDGER.NDX", FailureKind::DiskFull);
  rig.script().type("\x1b").type("123\r456\r\r");  // nothing left for T2's key
  EXPECT_EQ(rig.run(), kExitFailure);
  EXPECT_NE(rig.screen().find("Disk full\n\nPROGRAM EXECUTION HAS BEEN TERMINATED. HIT ANY KEY."),
            std::string::npos);
  EXPECT_EQ(rig.out.bytes(), "");
}

TEST(InputEnd, AtTheTerminationKeyOfAnEmptyBaseIsANormalEnd) {
  RunRig rig;
  // The Enter gives an empty base, which quits, and no key is left for the termination text. The
  // missing key leaves the status as it was: success here, failure in the test above.
  rig.script().type("\x1b").type("\r");
  EXPECT_EQ(rig.run(), kExitSuccess);
  EXPECT_EQ(rig.out.bytes(), "");
}

}  // namespace
}  // namespace palverin::testing
