/*
 * Checks the decisions made around printing to a queue: which failure a queue's state amounts to,
 * whether output contains anything to print, which kind of printer a setting selects, and how
 * bytes turn into text. Printers are created here but not opened, and the queue states are written
 * out by hand, so no spooler has to run.
 */
#include "platform/queue_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/cups_printer.h"
#include "platform/printer_port.h"
#include "platform/printer_target.h"

namespace palverin {
namespace {

struct QueueCase {
  const char* what;
  QueueState state;
  std::optional<FailureKind> expected;
};

TEST(QueueStateTest, TellsTheFailureOfTheQueueInThePrintersWords) {
  // The state numbers are those of IPP: 3 idle, 4 processing, 5 stopped. Several reasons may be
  // joined by commas, and a paper reason outranks the stop: "paused,media-empty-error" gives
  // OutOfPaper, "paused" alone DeviceTimeout. A "-warning" suffix makes a reason harmless.
  const QueueCase cases[] = {
      {"idle", {3, "none", true}, std::nullopt},
      {"printing", {4, "none", true}, std::nullopt},
      {"a warning only", {3, "toner-low-warning", true}, std::nullopt},
      {"stopped by the operator", {5, "paused", true}, FailureKind::DeviceTimeout},
      {"stopped, no reason given", {5, "none", true}, FailureKind::DeviceTimeout},
      {"printer off line", {3, "offline-report", true}, FailureKind::DeviceTimeout},
      {"out of paper", {4, "media-empty-error", true}, FailureKind::OutOfPaper},
      {"paper needed, no suffix", {4, "media-needed", true}, FailureKind::OutOfPaper},
      {"paper wins over the stop", {5, "paused,media-empty-error", true}, FailureKind::OutOfPaper},
      {"paper nearly out is a warning", {3, "media-low-warning", true}, std::nullopt},
      {"a door open", {4, "door-open-error", true}, FailureKind::DeviceFault},
      {"jam", {4, "media-jam-error,toner-low-warning", true}, FailureKind::DeviceFault},
      {"refusing jobs", {3, "none", false}, FailureKind::DeviceUnavailable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(queueFailure(c.state), c.expected) << c.what;
  }
}

TEST(QueueStateTest, OnlyFormFeedsAndLineEndsAreNoJob) {
  EXPECT_TRUE(onlyPaperMovement(""));
  EXPECT_TRUE(onlyPaperMovement("\f"));
  EXPECT_TRUE(onlyPaperMovement("\r\n\f\r\n"));
  EXPECT_FALSE(onlyPaperMovement("\f "));
  // The length is given because a bare "\0" literal would arrive as an empty string, which counts
  // as paper movement.
  EXPECT_FALSE(onlyPaperMovement(std::string("\0", 1)));
  EXPECT_FALSE(onlyPaperMovement("\r\nT"));
}

TEST(PrinterTargetTest, TheSpoolerPrefixChoosesAQueueAndAnythingElseAPath) {
  auto isQueue = [](const char* value) {
    const auto printer = printerFor(value);
    // A dynamic_cast of a pointer gives null for another type, so this tells the printer's class
    // without using it.
    return dynamic_cast<CupsPrinter*>(printer.get()) != nullptr;
  };
  auto isPort = [](const char* value) {
    const auto printer = printerFor(value);
    return dynamic_cast<PrinterPort*>(printer.get()) != nullptr;
  };
  EXPECT_TRUE(isQueue("cups:TEST"));
  // The prefix alone decides, even with no queue name after it.
  EXPECT_TRUE(isQueue("cups:"));
  EXPECT_TRUE(isPort(nullptr));
  EXPECT_TRUE(isPort(""));
  EXPECT_TRUE(isPort("/dev/lp0"));
  EXPECT_TRUE(isPort("./cups:TEST"));  // a path that merely holds the word
  EXPECT_TRUE(isPort("CUPS:TEST"));    // the prefix is written in lower case
}

TEST(CupsPrinterFormat, TheQueueSaysHowItTakesTheListing) {
  EXPECT_EQ(queueFormat("Local Raw Printer", true), QueueFormat::Raw);
  EXPECT_EQ(queueFormat("Local Raw Printer", false), QueueFormat::Raw);
  // The flag matters only for a queue that is not raw: true gives Text, false Neither.
  EXPECT_EQ(queueFormat("Generic PDF Printer", true), QueueFormat::Text);
  EXPECT_EQ(queueFormat("Generic PDF Printer", false), QueueFormat::Neither);
}

TEST(CupsPrinterFormat, TextKeepsLineEndsAndPageBreaksAndShowsEveryOtherByteAsItsGlyph) {
  std::string text;
  // The length of 9 keeps the final NUL in the view; it comes out as a space. The high bytes
  // follow code page 437, so 0x82 becomes é, while the result is UTF-8.
  for (const char byte : std::string_view("A\x82\xC4\r\n\f\t\x01\0", 9)) appendAsText(static_cast<std::uint8_t>(byte), text);
  EXPECT_EQ(text, "A\u00E9\u2500\r\n\f\t\u263A ");
}

}  // namespace
}  // namespace palverin
