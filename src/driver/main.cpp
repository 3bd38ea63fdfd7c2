// The program entry point: the host's pieces wired to the run, or to one of
// the journal's commands (--undo, --history, --forget), which need no terminal.

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "driver/fatal_report.h"
#include "driver/run.h"
#include "files/file_table.h"
#include "journal/journal_commands.h"
#include "journal/pass_journal.h"
#include "listing/printer_stream.h"
#include "platform/host_file_system.h"
#include "platform/posix_standard_streams.h"
#include "platform/printer_port.h"
#include "platform/process_runner.h"
#include "platform/terminal_session.h"

namespace {

constexpr const char* kInitializationFailure = "Error during run-time initialization";

int startAndRun() {
  using namespace palverin;
  auto opened = TerminalSession::open();
  if (!opened) {
    if (opened.error().problem == TerminalSession::Problem::terminalTooSmall) {
      std::fputs(opened.error().message.c_str(), stderr);
      return kExitFailure;
    }
    PosixStandardStreams out;
    return reportStartupFailure(out, opened.error().message);
  }
  TerminalSession& session = **opened;

  auto host = PosixHostFiles::fromEnvironment();
  if (!host) return reportStartupFailure(session.streams(), kInitializationFailure);
  FileTable files(*host);
  PassJournal journal(*host);
  ProcessRunner runner;
  PrinterPort port(configuredPrinterPath());
  PrinterStream printer(port);
  Console console(session.keys(), session.renderer(), session.clock());

  const int status = runProgram(RunDevices{console, files, runner, printer, session.streams(), &journal});
  session.finish();
  return status;
}

struct JournalOption {
  std::string_view name;
  palverin::JournalCommand command;
};

constexpr JournalOption kJournalOptions[] = {
    {"--undo", palverin::JournalCommand::Undo},
    {"--history", palverin::JournalCommand::History},
    {"--forget", palverin::JournalCommand::Forget},
};

std::optional<palverin::JournalCommand> journalCommandOf(int argc, char** argv) {
  if (argc != 2) return std::nullopt;
  for (const JournalOption& option : kJournalOptions)
    if (argv[1] == option.name) return option.command;
  return std::nullopt;
}

int runJournal(palverin::JournalCommand command) {
  using namespace palverin;
  auto host = PosixHostFiles::fromEnvironment();
  if (!host) {
    std::fputs("palverin: the current directory cannot be found\n", stderr);
    return kExitFailure;
  }
  FileTable files(*host);
  const CommandResult result = runJournalCommand(command, files);
  std::fwrite(result.out.data(), 1, result.out.size(), stdout);
  std::fwrite(result.err.data(), 1, result.err.size(), stderr);
  return result.status;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto command = journalCommandOf(argc, argv)) return runJournal(*command);
  return startAndRun();
}
