// The program entry point: the command line read first, then the host's
// pieces wired to the run (with a merge plan's keys, for --plan FILE), or to
// one of the journal's commands (--undo, --history, --forget), which need no
// terminal.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "driver/fatal_report.h"
#include "driver/options.h"
#include "driver/plan_commands.h"
#include "driver/plan_keys.h"
#include "driver/run.h"
#include "files/file_table.h"
#include "journal/journal_commands.h"
#include "journal/pass_journal.h"
#include "listing/printer_stream.h"
#include "platform/host_file_system.h"
#include "platform/posix_standard_streams.h"
#include "platform/printer_target.h"
#include "platform/process_runner.h"
#include "platform/terminal_session.h"

namespace {

constexpr const char* kInitializationFailure = "Error during run-time initialization";

int startAndRun(const std::vector<palverin::Key>* planKeys) {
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
  // A break key typed while a command runs ends the command.
  ProcessRunner runner([&keys = session.keys()] { keys.gatherTypeAhead(); });
  const auto port = configuredPrinter();
  PrinterStream printer(*port);
  std::optional<PlanKeySource> plan;
  if (planKeys != nullptr) plan.emplace(session.keys(), *planKeys);
  KeySource& keys = plan ? static_cast<KeySource&>(*plan) : session.keys();
  Console console(keys, session.renderer(), session.clock());
  // The screen shows all that was listed before the printer is waited for.
  port->setWaitHook([&console] { console.present(); });

  const int status = runProgram(RunDevices{console, files, runner, printer, session.streams(), journal});
  session.finish();
  // Below the screen that was left: why the run ended without the keys.
  if (const std::string why = session.keys().readFailure(); !why.empty()) std::fputs(why.c_str(), stderr);
  return status;
}

// A command's texts to the two standard streams; an output that cannot be
// written turns success into failure.
int report(const palverin::CommandReport& report) {
  std::fwrite(report.out.data(), 1, report.out.size(), stdout);
  std::fwrite(report.err.data(), 1, report.err.size(), stderr);
  return std::fflush(stdout) != 0 && report.status == 0 ? palverin::kExitFailure : report.status;
}

// The journal's commands print to standard output, failures to standard error.
int runJournal(palverin::JournalCommand command) {
  using namespace palverin;
  auto host = PosixHostFiles::fromEnvironment();
  if (!host) {
    std::fputs("palverin: the current directory cannot be found\n", stderr);
    return kExitFailure;
  }
  return report(runJournalCommand(command, *host));
}

int printed(const std::string& text) {
  return std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 ? palverin::kExitFailure
                                                                           : palverin::kExitSuccess;
}

int suggest() {
  auto host = palverin::PosixHostFiles::fromEnvironment();
  if (!host) return report({1, "", std::string("palverin: ") + kInitializationFailure + "\n"});
  palverin::FileTable files(*host);
  return report(palverin::suggestMerges(files));
}

// The plan is checked whole, before the terminal is set up or any file touched.
int runPlan(const std::string& planName) {
  std::ifstream in(planName, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) return report({palverin::kExitBadPlan, "", "palverin: cannot read the plan " + planName + "\n"});
  std::vector<palverin::Key> keys;
  {
    auto host = palverin::PosixHostFiles::fromEnvironment();
    if (!host) return report({1, "", std::string("palverin: ") + kInitializationFailure + "\n"});
    palverin::FileTable files(*host);
    auto prepared = palverin::preparePlanRun(files, planName, text.str());
    if (!prepared) return report(prepared.error());
    keys = std::move(*prepared);
  }
  return startAndRun(&keys);
}

// One handler per action of the option table.
int perform(const palverin::Invocation& invocation) {
  using palverin::Action;
  switch (invocation.action) {
    case Action::run:
      return startAndRun(nullptr);
    case Action::help:
      return printed(palverin::usageText());
    case Action::version:
      return printed(palverin::versionText());
    case Action::undo:
      return runJournal(palverin::JournalCommand::Undo);
    case Action::history:
      return runJournal(palverin::JournalCommand::History);
    case Action::forget:
      return runJournal(palverin::JournalCommand::Forget);
    case Action::suggest:
      return suggest();
    case Action::plan:
      return runPlan(invocation.value.value_or(""));
  }
  return palverin::kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else: an option the program does not take touches no file
  // and needs no terminal.
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const palverin::ParsedCommandLine parsed = palverin::parseCommandLine(arguments);
  if (!parsed) {
    std::fprintf(stderr, "%s\n", parsed.error().message.c_str());
    return palverin::kExitUsage;
  }
  return perform(*parsed);
}
