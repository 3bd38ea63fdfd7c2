// The program entry point: the host's pieces wired to the run. No arguments are taken.

#include <cstdio>
#include <memory>
#include <string>

#include "console/console.h"
#include "driver/fatal_report.h"
#include "driver/run.h"
#include "files/file_table.h"
#include "listing/printer_stream.h"
#include "platform/host_file_system.h"
#include "platform/posix_standard_streams.h"
#include "platform/printer_target.h"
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
  ProcessRunner runner;
  const auto port = configuredPrinter();
  PrinterStream printer(*port);
  Console console(session.keys(), session.renderer(), session.clock());
  // The screen shows all that was listed before the printer is waited for.
  port->setWaitHook([&console] { console.present(); });

  const int status = runProgram(RunDevices{console, files, runner, printer, session.streams()});
  session.finish();
  // Below the screen that was left: why the run ended without the keys.
  if (const std::string why = session.keys().readFailure(); !why.empty()) std::fputs(why.c_str(), stderr);
  return status;
}

}  // namespace

int main() { return startAndRun(); }
