#include "driver/fatal_report.h"


namespace palverin {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kIn = " in ";
constexpr std::string_view kLine = "line ";
constexpr std::string_view kOf = " of ";
constexpr std::string_view kModule = "module ";
constexpr std::string_view kModuleName = "PALVERIN";
constexpr std::string_view kAtAddress = " at address ";
constexpr std::string_view kHitAnyKey = "Hit any key to return to system";
constexpr std::string_view kBreak = "*Break*";

[[nodiscard]] std::string hex4(std::uint16_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i, value = static_cast<std::uint16_t>(value >> 4))
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return text;
}

void writeReport(StandardStreams& out, FailureKind kind, std::optional<int> lineNumber,
                 std::uint16_t offset) {
  out.write(kLineEnd);
  out.write(fatalReportLine(kind, lineNumber, offset));
  out.write(kLineEnd);
}

[[nodiscard]] bool hostAskedForTheEnd(Endings endings) {
  return endings.console.keys().terminationRequested();
}

}  // namespace

std::string fatalReportLine(FailureKind kind, std::optional<int> lineNumber,
                            std::uint16_t offset) {
  std::string line(failureMessage(kind));
  line += kIn;
  if (lineNumber) {
    line += kLine;
    line += std::to_string(*lineNumber);
    line += kOf;
  }
  line += kModule;
  line += kModuleName;
  line += kAtAddress;
  line += hex4(kCodeSegment) + ":" + hex4(offset);
  return line;
}

bool closeAllAtEnding(Endings endings, Step current) {
  auto closed = endings.files.closeAllFiles();
  if (closed) return true;
  // The closing is an operation of its own, so it has its own address; the line
  // number stays that of the step the run had reached.
  writeReport(endings.out, closed.error(), lineNumberOf(current), offsetOf(Step::EndingCloseAll));
  return false;
}

void keyWaitForReturn(Endings endings) {
  if (!endings.out.inputIsConsole() || !endings.out.outputIsConsole()) return;
  if (hostAskedForTheEnd(endings)) return;
  endings.out.write(kLineEnd);
  endings.out.write(kHitAnyKey);
  endings.out.pause();
  KeySource& keys = endings.console.keys();
  keys.discardTypeAhead();  // a key typed during the failing stage never answers
  (void)keys.nextKey(false);  // any key, or the end of input, will do
  endings.out.write(kLineEnd);
}

int reportFatalFailure(Endings endings, FailureKind kind, Step failingStep) {
  endings.console.present();  // the terminal shows the latest screen above the report
  writeReport(endings.out, kind, lineNumberOf(failingStep), offsetOf(failingStep));
  (void)closeAllAtEnding(endings, failingStep);
  keyWaitForReturn(endings);
  return kExitFailure;
}

int endAfterBreak(Endings endings, Step current) {
  endings.console.keys().discardTypeAhead();
  endings.console.present();  // the terminal's cursor stands where the console's does
  endings.out.write(kBreak);
  const bool closed = closeAllAtEnding(endings, current);
  keyWaitForReturn(endings);
  if (!closed) return kExitFailure;
  return hostAskedForTheEnd(endings) ? kExitTerminated : kExitSuccess;
}

int reportStartupFailure(StandardStreams& out, std::string_view message) {
  out.write(kLineEnd);
  out.write(message);
  out.write(kLineEnd);
  return kExitFailure;
}

}  // namespace palverin
