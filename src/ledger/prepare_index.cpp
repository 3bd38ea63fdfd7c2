/*
 * Pads each index line into a new file, closes all files, then runs three interpreter commands in
 * turn: the sort, the backup copy and the replacing copy. The first failure ends the sequence, so
 * the replacing copy runs only after the sort and the backup have both reported success. A step is
 * entered before each stage and each copied line, and a failure there ends the work too.
 */
#include "ledger/prepare_index.h"

#include <string>

#include "ledger/command_line.h"
#include "ledger/index_record.h"
#include "ledger/ledger_files.h"

namespace palverin {
namespace {


// Blank-pads a line to 45 characters; a longer line stays as it is.
void pad(std::string& line) {
  // The size test also keeps the unsigned subtraction from wrapping round on a longer line.
  if (line.size() < kFieldColumns) line.append(kFieldColumns - line.size(), ' ');
}

// The interpreter's output at the cursor: a CR LF or a lone LF ends a line.
void showCommandOutput(Console& console, std::string_view output) {
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    if (end == std::string_view::npos) {
      console.showText(output);
      return;
    }
    std::string_view line = output.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    console.showText(line);
    console.showLine("");
    output.remove_prefix(end + 1);
  }
}

// A status becomes the failure of the same number only if that number has a message. The range is
// tested first because the 16-bit cast would turn 65537 into 1. Negative and unknown statuses
// become IllegalFunctionCall.
FailureKind failureOfStatus(int status) {
  if (status > 0 && status <= 0xFFFF && hasMessage(static_cast<std::uint16_t>(status)))
    return static_cast<FailureKind>(status);
  return FailureKind::IllegalFunctionCall;
}

Result<void> writePaddedCopy(std::string_view prefix, Console& console, FileTable& files,
                             StepTrail& steps) {
  PALVERIN_TRY(steps.enter(Step::PrepareOpenIndex));
  PALVERIN_TRY_ASSIGN(auto index, files.openForReading(indexFileName(prefix)));
  PALVERIN_TRY(steps.enter(Step::PrepareOpenPaddedCopy));
  PALVERIN_TRY_ASSIGN(auto padded, files.openForWriting(fileNameFor(prefix, kPaddedIndexFile)));
  std::string line;
  for (;;) {
    PALVERIN_TRY_ASSIGN(auto end, files.atEnd(index));
    if (end) return {};
    PALVERIN_TRY(steps.enter(Step::PrepareCopyLine));
    PALVERIN_TRY(files.readLine(index, line));
    pad(line);
    PALVERIN_TRY(files.writeLine(padded, line));
    console.showText(".");
  }
}

}  // namespace

Result<void> runCommandLine(std::string_view commandLine, CommandRunner& runner,
                            Console& console) {
  if (commandLine.size() > kMaxCommandLineLength) return fail(FailureKind::IllegalFunctionCall);
  console.present();
  PALVERIN_TRY_ASSIGN(auto outcome, runner.run(commandLine));
  // Shown before the status is judged, so that what a failing command printed still reaches the
  // screen.
  showCommandOutput(console, outcome.output);
  if (outcome.exitStatus != 0) return fail(failureOfStatus(outcome.exitStatus));
  return {};
}

Result<void> prepareIndex(std::string_view prefix, Console& console, FileTable& files,
                          CommandRunner& runner, StepTrail& steps) {
  PALVERIN_TRY(steps.enter(Step::PrepareTitle));
  console.showLine("VELMORANTH HISTORICAL LEDGER REPAIR UTILITY");
  console.showLine("CREATING LEDGER.NEW AS DUPLICATE OF PRIOR LEDGER.NDX");
  console.showLine("PLEASE WAIT...");
  PALVERIN_TRY(writePaddedCopy(prefix, console, files, steps));
  PALVERIN_TRY(steps.enter(Step::PrepareCloseAll));
  // writePaddedCopy leaves both its files open; the copy must be closed before another process
  // reads it, or its last lines could still be in the buffer.
  PALVERIN_TRY(files.closeAllFiles());
  PALVERIN_TRY(steps.enter(Step::PrepareSortingText));
  console.showLine("SORTING THE FILE FOR CHECKING PURPOSES...");

  PALVERIN_TRY(steps.enter(Step::PrepareSort));
  // One check covers the three command lines built from the prefix; a refusal comes after the
  // padded copy is written but before any command runs.
  PALVERIN_TRY(checkCommandLinePrefix(prefix));
  PALVERIN_TRY(runCommandLine(sortCommandLine(prefix), runner, console));
  PALVERIN_TRY(steps.enter(Step::PrepareBackupCopy));
  PALVERIN_TRY(runCommandLine(backupCopyCommandLine(prefix), runner, console));
  PALVERIN_TRY(steps.enter(Step::PrepareReplacingCopy));
  return runCommandLine(replacingCopyCommandLine(prefix), runner, console);
}

}  // namespace palverin
