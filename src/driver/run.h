#pragma once
// The run: the stages in their fixed order, the merge passes, termination.

#include <optional>
#include <vector>

#include "common/failure_note.h"
#include "console/console.h"
#include "console/standard_streams.h"
#include "files/command_runner.h"
#include "files/file_table.h"
#include "journal/merge_journal.h"
#include "listing/printer_stream.h"

namespace palverin {

// How a merge pass that took its numbers ended: what a plan run reports line
// by line, in the order of the passes.
struct PassOutcome {
  std::optional<FailureKind> failure;  // none: the pass was done
  bool refused = false;                // at its openings, before any change
  std::optional<FailureNote> note;     // what the host said of that failure in this pass
};

struct RunDevices {
  Console& console;
  FileTable& files;  // over the host's files
  CommandRunner& runner;
  PrinterStream& printer;
  StandardStreams& out;
  // The undo journal of the merge passes (NoJournal: nothing is recorded).
  MergeJournal& journal;
  // Told the failure that ends the run, for the line on standard error after it.
  FailureNotes* notes = nullptr;
  // Where each pass's outcome is told, if anywhere.
  std::vector<PassOutcome>* outcomes = nullptr;
};

// Runs the program from the first clear of the screen to its end; the exit status.
[[nodiscard]] int runProgram(RunDevices devices);

}  // namespace palverin
