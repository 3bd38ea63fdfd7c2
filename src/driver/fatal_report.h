#pragma once
// The endings that write past the console: the fatal report of a failure that
// nothing takes, the ending after a break request, and the start-up failure.
// Each returns the exit status the program then ends with.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "console/console.h"
#include "console/standard_streams.h"
#include "console/step.h"
#include "files/file_table.h"

namespace palverin {

inline constexpr int kExitSuccess = 0;
// A failure ended the run: the fatal report, the start-up failure, or a failure
// that went on at the termination texts.
inline constexpr int kExitFailure = 1;
// The host asked the program to end (SIGTERM, SIGHUP).
inline constexpr int kExitTerminated = 1;

// What an ending works with.
struct Endings {
  Console& console;
  FileTable& files;
  StandardStreams& out;
};

// "<message> in [line N of ]module PALVERIN at address XXXX:YYYY", no line ends.
[[nodiscard]] std::string fatalReportLine(FailureKind kind, std::optional<int> lineNumber,
                                          std::uint16_t offset);

// The report line, all files closed, the key wait for return: kExitFailure.
[[nodiscard]] int reportFatalFailure(Endings endings, FailureKind kind, Step failingStep);

// Type-ahead discarded, "*Break*" at the cursor, all files closed, the key wait
// for return: kExitSuccess, or kExitTerminated without the key wait when the
// host asked for the end. `current` is the step the break interrupted.
[[nodiscard]] int endAfterBreak(Endings endings, Step current);

// Every file closed at an ending; a failure there is reported by a report line
// of its own (and the file is closed without its bytes). True when all went well.
[[nodiscard]] bool closeAllAtEnding(Endings endings, Step current);

// Unless standard input or output is redirected (or the host asked for the
// end): "Hit any key to return to system", one fresh key, a line end.
void keyWaitForReturn(Endings endings);

// CR LF, the message, CR LF: kExitFailure.
[[nodiscard]] int reportStartupFailure(StandardStreams& out, std::string_view message);

}  // namespace palverin
