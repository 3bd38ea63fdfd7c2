/*
 * Pins the exact bytes PrinterStream sends for a sequence of calls, and when it opens and closes
 * its device. The stream tracks a column on an 80-column line: a text that would run past the end
 * starts a new line first, and reaching column 80 sends a line end at once. A table of cases
 * drives the column rule, each on a fresh stream. The other two tests cover opening on the first
 * byte, reopening after end(), and device failures passed to the caller.
 */
#include "listing/printer_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/fake_printer_device.h"

namespace palverin {
namespace {

using testing::FakePrinterDevice;

// One call on the stream: a text, a line, or a text sent one byte at a time
// (the way the listing hands over the bytes of its file).
struct Item {
  // The kind matters because the fit rule looks at a whole text. Eleven characters sent as one
  // text at column 70 move to a new line together, while sent as bytes they would be split after
  // the tenth.
  enum Kind { Text, Line, Bytes } kind;
  std::string text;
};

struct StreamCase {
  const char* name;
  std::vector<Item> items;
  std::string expected;
};

std::string times(int count, char c) { return std::string(static_cast<std::size_t>(count), c); }

const std::string kCrLf = "\r\n";

std::vector<StreamCase> streamCases() {
  const std::string line45a = times(45, 'A');
  const std::string line45b = times(45, 'B');
  // 37 + 3 = 40 characters. With it the heading stands at 20 + 40 + 10 + 4 = 74 before the date,
  // and 74 + 10 is past 80, so the date moves down.
  const std::string prefix40 = times(37, 'P') + "\\D\\";
  // Several cases place the column by its effect on the wrap. After 78 characters and a backspace
  // the column is 77, so "xyz" just fits and ends at 80; uncorrected, 78 + 3 would have forced a
  // new line before it. Likewise LF, tab and form feed after 78 characters leave room for exactly
  // "bc".
  return {
      {"two 45-character lines under the heading",
       {{Item::Text, "This listing is for "}, {Item::Text, "LEDGER.SRT"}, {Item::Text, " on "},
        {Item::Line, "03-07-1994"}, {Item::Line, ""},
        {Item::Bytes, line45a + "\r"}, {Item::Bytes, line45b + "\r"}},
       "This listing is for LEDGER.SRT on 03-07-1994" + kCrLf + kCrLf + line45a + kCrLf + line45b +
           kCrLf},
      {"a 40-character prefix puts the date on a line of its own",
       {{Item::Text, "This listing is for "}, {Item::Text, prefix40 + "LEDGER.SRT"},
        {Item::Text, " on "}, {Item::Line, "03-07-1994"}, {Item::Line, ""}},
       "This listing is for " + prefix40 + "LEDGER.SRT on " + kCrLf + "03-07-1994" + kCrLf +
           kCrLf},
      {"a line of exactly 80 characters leaves an empty printed line",
       {{Item::Bytes, times(80, 'x') + "\r"}},
       times(80, 'x') + kCrLf + kCrLf},
      {"a line of 85 characters wraps after 80",
       {{Item::Bytes, times(85, 'y') + "\r"}},
       times(80, 'y') + kCrLf + times(5, 'y') + kCrLf},
      {"a text of 80 at column 0 is not preceded by a line end",
       {{Item::Line, times(80, 'z')}},
       times(80, 'z') + kCrLf + kCrLf},
      {"an item that does not fit starts a new line",
       {{Item::Text, times(70, 'a')}, {Item::Text, times(11, 'b')}},
       times(70, 'a') + kCrLf + times(11, 'b')},
      {"an item that just fits stays on the line",
       {{Item::Text, times(70, 'a')}, {Item::Text, times(10, 'b')}, {Item::Text, "c"}},
       times(70, 'a') + times(10, 'b') + kCrLf + "c"},
      {"the empty text never brings a line end",
       {{Item::Text, times(79, 'a')}, {Item::Text, ""}, {Item::Text, "b"}},
       times(79, 'a') + "b" + kCrLf},
      {"a backspace takes one column off",
       {{Item::Text, times(78, 'a') + "\b"}, {Item::Text, "xyz"}},
       times(78, 'a') + "\bxyz" + kCrLf},
      {"a backspace at column 0 leaves it at 0",
       {{Item::Text, "\b"}, {Item::Bytes, times(81, 'q')}},
       "\b" + times(80, 'q') + kCrLf + "q"},
      {"a CR inside a text resets the column and brings its LF",
       {{Item::Text, "abc\rdef"}, {Item::Text, times(77, 'g')}, {Item::Text, "h"}},
       "abc" + kCrLf + "def" + times(77, 'g') + kCrLf + "h"},
      {"LF, tab and form feed pass unchanged and keep the column",
       {{Item::Text, times(78, 'a')}, {Item::Bytes, "\n\t\fbc"}},
       times(78, 'a') + "\n\t\fbc" + kCrLf},
      {"bytes above 127 are printable",
       {{Item::Bytes, times(80, '\xC4')}},
       times(80, '\xC4') + kCrLf},
  };
}

TEST(PrinterStream, SendsTheBytesTheColumnAndFitRuleCallFor) {
  for (const StreamCase& c : streamCases()) {
    SCOPED_TRACE(c.name);
    // The column is state of the stream, so each case needs a new one to start at column 0.
    FakePrinterDevice device;
    PrinterStream stream(device);
    for (const Item& item : c.items) {
      switch (item.kind) {
        case Item::Text: ASSERT_TRUE(stream.printText(item.text)); break;
        case Item::Line: ASSERT_TRUE(stream.printLine(item.text)); break;
        case Item::Bytes:
          // A single character always fits, since a full line has already been ended. Long runs
          // therefore break exactly after 80.
          for (char b : item.text) ASSERT_TRUE(stream.printText(std::string(1, b)));
          break;
      }
    }
    EXPECT_EQ(device.sent(), c.expected);
  }
}

TEST(PrinterStream, OpensOnTheFirstByteAndAgainAfterItHasEnded) {
  FakePrinterDevice device;
  PrinterStream stream(device);
  ASSERT_TRUE(stream.end());
  EXPECT_EQ(device.closes(), 0);  // never opened, nothing to close
  // An empty text sends no byte, so it does not open the printer either.
  ASSERT_TRUE(stream.printText(""));
  EXPECT_EQ(device.opens(), 0);

  ASSERT_TRUE(stream.printLine("one"));
  ASSERT_TRUE(stream.printText("two"));
  EXPECT_EQ(device.opens(), 1);
  ASSERT_TRUE(stream.end());
  EXPECT_FALSE(device.isOpen());
  EXPECT_EQ(device.sent(), "one\r\ntwo");  // the end sends nothing

  // Printing after end() needs no explicit reopening; the first byte does it.
  ASSERT_TRUE(stream.printText("\f"));
  EXPECT_EQ(device.opens(), 2);
  EXPECT_EQ(device.sent(), "one\r\ntwo\f");
}

TEST(PrinterStream, PassesUpTheDeviceFailures) {
  FakePrinterDevice refusing;
  PrinterStream closed(refusing);
  refusing.refuseOpening(FailureKind::DeviceUnavailable);
  EXPECT_EQ(closed.printText("This"), fail(FailureKind::DeviceUnavailable));
  refusing.allowOpening();
  ASSERT_TRUE(closed.printText("This"));  // tries the opening again
  // The text appears once: the refused attempt left nothing behind to be sent later.
  EXPECT_EQ(refusing.sent(), "This");

  // A failure at the LF of a line end, and at the CR of a wrap.
  for (std::size_t failing : {3u, 80u}) {
    FakePrinterDevice device;
    PrinterStream stream(device);
    device.failAtByte(failing, FailureKind::OutOfPaper);
    // For index 3, "a", "b" and CR take indexes 0 to 2, so the failing send is the LF that the
    // stream adds itself.
    const std::string text = failing == 3 ? "ab\r" : times(81, 'w');
    EXPECT_EQ(stream.printText(text.substr(0, 1)), Result<void>{});
    EXPECT_EQ(stream.printText(text.substr(1)), fail(FailureKind::OutOfPaper)) << failing;
    // Everything before the failing index was accepted, and nothing is sent after it.
    EXPECT_EQ(device.sent().size(), failing);
  }
}

}  // namespace
}  // namespace palverin
