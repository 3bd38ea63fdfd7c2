/*
 * Runs printListing through ListingRig and compares the printer's bytes, the screen rows, the keys
 * used and the step reached. A test writes the sorted copy, queues keys, calls run() and then
 * inspects the rig. Of the queued keys, the first answers the printer prompt and the second the
 * file length note; later ones are taken in the printing loop, one per byte. Where something
 * fails, the tests expect that failure back from run() and the step trail left at the place where
 * it arose.
 */
#include "listing/listing.h"

#include <gtest/gtest.h>

#include <string>

#include "listing/fake_printer_device.h"
#include "listing/listing_rig.h"

namespace palverin {
namespace {

using testing::rowText;

const std::string kPrompt = "PLEASE TURN ON PRINTER FOR LIST OF SORTED FILES OR ESC TO SKIP...";
// The exact bytes for an empty prefix, blank line included. The size doubles as an offset: the
// device counts sent bytes from 0, so the file's first byte goes out at index kHeading.size().
const std::string kHeading = "This listing is for LEDGER.SRT on 03-07-1994\r\n\r\n";
// A std::string, so that + can join it to literals, as in "xy" + kEscKey + "z".
const std::string kEscKey = "\x1b";

std::string times(int count, char c) { return std::string(static_cast<std::size_t>(count), c); }

class Listing : public ::testing::Test {
 protected:
  ListingRig rig;
};

// Skipping counts as success: run() returns no failure, and the trail stays at the key step.
TEST_F(Listing, EscAtThePromptSkipsItWithoutTouchingThePrinter) {
  rig.writeSorted("00001ENTRY\r\n");
  rig.keys.type(kEscKey);
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.device.opens(), 0);
  EXPECT_EQ(rig.device.sent(), "");
  EXPECT_EQ(rig.keys.taken(), 1);  // no further key wait
  EXPECT_EQ(rowText(rig.screen(), 1), kPrompt);
  EXPECT_EQ(rowText(rig.screen(), 2), "");
  EXPECT_EQ(rig.steps.current(), Step::ListingKey);
}

TEST_F(Listing, PrintsAndEchoesTheSortedCopy) {
  const std::string first = "00123" + times(40, 'A');
  const std::string second = "00456" + times(40, 'B');
  rig.writeSorted(first + "\r\n" + second + "\r\n");
  rig.keys.type("xy");
  ASSERT_TRUE(rig.run());

  EXPECT_EQ(rig.device.sent(), kHeading + first + "\r\n" + second + "\r\n\f");
  EXPECT_EQ(rig.device.opens(), 2);  // the form feed comes after the close of all files
  EXPECT_EQ(rig.device.closes(), 1);
  // Sending the form feed reopened the device and run() does not close it again, hence two
  // openings against one closing.
  EXPECT_TRUE(rig.device.isOpen());
  EXPECT_EQ(rowText(rig.screen(), 1), kPrompt);
  // A line is 5 + 40 characters and CR LF, 47 bytes; two of them make 94.
  EXPECT_EQ(rowText(rig.screen(), 2), "NOTE: File length is 94 . Press any key.");
  EXPECT_EQ(rowText(rig.screen(), 3), first);
  EXPECT_EQ(rowText(rig.screen(), 4), second);
  EXPECT_EQ(rowText(rig.screen(), 5), "");
  EXPECT_EQ(rig.screen().cursorRow, 6);  // the CR of the last line, then the closing line end
  EXPECT_EQ(rig.steps.current(), Step::Listing290);
  EXPECT_EQ(rig.keys.taken(), 2);
}

TEST_F(Listing, AnEmptyFileGetsTheHeadingAnEmptyLineAndTheFormFeed) {
  rig.writeSorted("");
  rig.keys.type("xy");
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.device.sent(), kHeading + "\f");
  EXPECT_EQ(rowText(rig.screen(), 2), "NOTE: File length is 0 . Press any key.");
  EXPECT_EQ(rowText(rig.screen(), 3), "");
  EXPECT_EQ(rig.screen().cursorRow, 4);
}

TEST_F(Listing, StopsAtTheEndOfFileMarkButCountsTheWholeFile) {
  // The literal is split because C and D are hex digits and would be read as part of the \x1A
  // escape. Length: 4 bytes, the mark, 4 bytes.
  rig.writeSorted("AB\r\n\x1A" "CD\r\n");
  rig.keys.type("xy");
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rowText(rig.screen(), 2), "NOTE: File length is 9 . Press any key.");
  EXPECT_EQ(rowText(rig.screen(), 3), "AB");
  EXPECT_EQ(rowText(rig.screen(), 4), "");
  EXPECT_EQ(rig.device.sent(), kHeading + "AB\r\n\f");
}

TEST_F(Listing, EscInTheLoopEndsItAfterTheByteInHand) {
  rig.writeSorted("ABCDEF\r\n");
  // The Esc is taken once A has been echoed and printed, so B is not reached. The closing form
  // feed is still sent.
  rig.keys.type("xy" + kEscKey + "z");
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rowText(rig.screen(), 3), "A");
  EXPECT_EQ(rig.screen().cursorRow, 4);
  EXPECT_EQ(rig.device.sent(), kHeading + "A\f");
  EXPECT_EQ(rig.keys.waiting(), 1u);  // nothing read after the Esc
  EXPECT_EQ(rig.device.closes(), 1);  // every file closed, and the stream ended
}

TEST_F(Listing, TheEchoHoldStopsTheScreenOnlyAndOnlyCapitalHHoldsIt) {
  // One key per byte: H holds, "h" and an extended Up (code 0 and "H") release.
  rig.writeSorted("ABCDEF");
  // A is shown, H holds, B is hidden, h releases, C is shown, H holds, D is hidden, Up releases, E
  // and F are shown. A key thus acts from the following byte on.
  rig.keys.type("xyHhH").extended(scan::kUp);
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rowText(rig.screen(), 3), "ACEF");
  EXPECT_EQ(rig.device.sent(), kHeading + "ABCDEF\f");
}

TEST_F(Listing, AHeldEchoStillGetsTheLineEndPastColumn80) {
  // The first byte is shown; H keeps the echo held for the next 84, then it is released.
  rig.writeSorted("A" + times(84, '-') + "VWXYZ");
  // The H after byte 1 starts the hold, the others come after bytes 2 to 84, and z after byte 85
  // releases it, so V is the next byte shown.
  rig.keys.type("xy" + times(84, 'H') + "z");
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rowText(rig.screen(), 3), "A");
  EXPECT_EQ(rowText(rig.screen(), 4), "VWXYZ");  // the line end came after the 81st byte
  EXPECT_EQ(rig.screen().cursorRow, 5);
  EXPECT_EQ(rig.device.sent(),
            kHeading + "A" + times(79, '-') + "\r\n" + times(5, '-') + "VWXYZ\f");
}

TEST_F(Listing, ALineOf80CharactersLeavesAnEmptyRowAndAnEmptyPrintedLine) {
  const std::string full = times(80, 'x');
  rig.writeSorted("first\r\n" + full + "\r\nlast\r\n");
  rig.keys.type("xy");
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rowText(rig.screen(), 3), "first");
  EXPECT_EQ(rowText(rig.screen(), 4), full);
  EXPECT_EQ(rowText(rig.screen(), 5), "");
  EXPECT_EQ(rowText(rig.screen(), 6), "last");
  // The full line gets a line end for reaching column 80 and another from its own CR LF, hence two
  // pairs in a row.
  EXPECT_EQ(rig.device.sent(), kHeading + "first\r\n" + full + "\r\n\r\nlast\r\n\f");
}

TEST_F(Listing, LinesEndingInLfAloneRunTogether) {
  // The lone LFs leave no trace, so 6 letters and 80 g's form one run of 86 characters, split 80
  // and 6.
  rig.writeSorted("abc\ndef\n" + times(80, 'g') + "\n");
  rig.keys.type("xy");
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rowText(rig.screen(), 3), "abcdef" + times(74, 'g'));
  EXPECT_EQ(rowText(rig.screen(), 4), times(6, 'g'));
  EXPECT_EQ(rig.device.sent(),
            kHeading + "abcdef" + times(74, 'g') + "\r\n" + times(6, 'g') + "\f");
}

TEST_F(Listing, AFormFeedInTheFileClearsTheScreenAndEjectsAPage) {
  rig.writeSorted("abc\r\n\fdef\r\n");
  rig.keys.type("xy");
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rowText(rig.screen(), 1), "def");
  EXPECT_EQ(rowText(rig.screen(), 2), "");
  EXPECT_EQ(rig.device.sent(), kHeading + "abc\r\n\fdef\r\n\f");
}

TEST_F(Listing, NamesTheSortedCopyWithThePrefix) {
  // Must come before writeSorted, which writes into the directory set here.
  rig.usePrefixDirectory("SUB");
  rig.writeSorted("Q\r\n");
  rig.keys.type("xy");
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.device.sent(),
            "This listing is for " + rig.prefix() + "LEDGER.SRT on 03-07-1994\r\n\r\nQ\r\n\f");
  // What a PDF or a spooler's job is called.
  EXPECT_EQ(rig.device.title(), "palverin listing of " + rig.prefix() + "LEDGER.SRT on 03-07-1994");
}

// Failures stop the listing in the step that failed; its line number is what
// the fatal report shows.
TEST_F(Listing, APrinterFailingAtACharacterStopsInLine200) {
  rig.writeSorted("AB\r\n");
  rig.keys.type("xy");
  // A goes out at index kHeading.size(), so one more is B.
  rig.device.failAtByte(kHeading.size() + 1, FailureKind::OutOfPaper);
  EXPECT_EQ(rig.run(), fail(FailureKind::OutOfPaper));
  EXPECT_EQ(rig.steps.current(), Step::Listing200);
  EXPECT_EQ(lineNumberOf(rig.steps.current()), 200);
  EXPECT_EQ(rig.device.sent(), kHeading + "A");
}

TEST_F(Listing, APrinterThatCannotBeOpenedStopsInTheHeading) {
  rig.writeSorted("AB\r\n");
  rig.keys.type("xy");
  rig.device.refuseOpening(FailureKind::DeviceUnavailable);
  EXPECT_EQ(rig.run(), fail(FailureKind::DeviceUnavailable));
  EXPECT_EQ(rig.steps.current(), Step::ListingHeading);
  EXPECT_EQ(lineNumberOf(rig.steps.current()), std::nullopt);
  // Only the prompt's key is gone: the heading is printed before the wait at the note.
  EXPECT_EQ(rig.keys.taken(), 1);
}

TEST_F(Listing, AMissingSortedCopyStopsInLine160AfterTheHeading) {
  rig.keys.type("xy");
  EXPECT_EQ(rig.run(), fail(FailureKind::FileNotFound));
  EXPECT_EQ(rig.steps.current(), Step::Listing160);
  EXPECT_EQ(rig.device.sent(), kHeading);
}

TEST_F(Listing, AFailingFormFeedStopsInLine290) {
  rig.writeSorted("A\r\n");
  rig.keys.type("xy");
  // After the heading come A, CR and LF at offsets 0 to 2, so offset 3 is the form feed.
  rig.device.failAtByte(kHeading.size() + 3, FailureKind::DeviceTimeout);
  EXPECT_EQ(rig.run(), fail(FailureKind::DeviceTimeout));
  EXPECT_EQ(rig.steps.current(), Step::Listing290);
  EXPECT_EQ(rig.device.sent(), kHeading + "A\r\n");
  EXPECT_EQ(rig.device.closes(), 1);  // every file closed, and the stream ended
}

TEST_F(Listing, ABreakRequestStopsItAtTheNextStep) {
  rig.writeSorted("AB\r\n");
  rig.keys.type("xy").breakAfter(2);
  EXPECT_EQ(rig.run(), fail(FailureKind::BreakRequested));
  EXPECT_EQ(rig.steps.current(), Step::Listing170);
  EXPECT_EQ(rig.device.sent(), kHeading);
}

TEST_F(Listing, RunOutKeyboardInputIsPassedUp) {
  rig.writeSorted("AB\r\n");
  // The prompt uses up x, and the wait at the note finds no key. That wait shares its step with
  // the opening of the sorted copy.
  rig.keys.type("x");
  EXPECT_EQ(rig.run(), fail(FailureKind::InputExhausted));
  EXPECT_EQ(rig.steps.current(), Step::Listing160);
}

}  // namespace
}  // namespace palverin
