// The program entry point: the command line read first, then the host built
// once and wired to the run (with a merge plan's keys, for --plan FILE), or to
// one of the commands that need no terminal (--undo, --history, --forget,
// --suggest).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/plan_commands.h"
#include "commands/plan_run.h"
#include "commands/redo_command.h"
#include "commands/review_run.h"
#include "common/escaped_text.h"
#include "common/failure_note.h"
#include "common/text.h"
#include "console/console.h"
#include "driver/fatal_report.h"
#include "driver/options.h"
#include "driver/plan_keys.h"
#include "driver/run.h"
#include "files/file_table.h"
#include "journal/journal_commands.h"
#include "journal/pass_journal.h"
#include "listing/printer_stream.h"
#include "plan/plan_store.h"
#include "platform/host_file_system.h"
#include "platform/noting_host_files.h"
#include "platform/output_check.h"
#include "platform/plan_file.h"
#include "platform/posix_standard_streams.h"
#include "platform/printer_target.h"
#include "platform/process_runner.h"
#include "platform/terminal_question.h"
#include "platform/terminal_session.h"

namespace {

using palverin::CommandReport;
using palverin::FailureNotes;
using palverin::HostFiles;

constexpr const char* kInitializationFailure = "Error during run-time initialization";
constexpr int kStandardOutput = 1;

void toStandardError(const std::string& text) { std::fputs(text.c_str(), stderr); }

// A command's text to standard output: a write or close that fails is the
// command's failure.
int toStandardOutput(std::string_view text, int status) {
  if (const auto error = palverin::writeAndClose(kStandardOutput, text)) {
    toStandardError(palverin::failureLine("standard output", std::strerror(*error)));
    return palverin::kExitFailure;
  }
  return status;
}

int report(const CommandReport& report) {
  const int status = toStandardOutput(report.out, report.status);
  toStandardError(report.err);
  return status;
}

int startAndRun(HostFiles& host, const palverin::DirectoryLocks& locks, FailureNotes& notes,
                const std::vector<palverin::Key>* planKeys,
                std::vector<palverin::PassOutcome>* outcomes = nullptr) {
  using namespace palverin;
  auto opened = TerminalSession::open();
  if (!opened) {
    if (opened.error().problem != TerminalSession::Problem::setUpFailed) {
      toStandardError(opened.error().message);
      return kExitFailure;
    }
    PosixStandardStreams out;
    const int status = reportStartupFailure(out, opened.error().message);
    toStandardError(failureLine("the terminal", "its modes cannot be set"));
    return status;
  }
  TerminalSession& session = **opened;

  FileTable files(host);
  PassJournal journal(host);
  // A break key typed while a command runs ends the command.
  ProcessRunner runner([&keys = session.keys()] { keys.gatherTypeAhead(); });
  runner.setNotes(notes);
  runner.handDown(locks);
  const auto port = configuredPrinter();
  port->setNotes(notes);
  PrinterStream printer(*port);
  std::optional<PlanKeySource> plan;
  if (planKeys != nullptr) plan.emplace(session.keys(), *planKeys);
  KeySource& keys = plan ? static_cast<KeySource&>(*plan) : session.keys();
  Console console(keys, session.renderer(), session.clock());
  // The screen shows all that was listed before the printer is waited for,
  // and a break key typed during the wait ends it.
  port->setWaitHook([&console] { console.present(); });
  port->setLookHook([&keys = session.keys()] { keys.gatherTypeAhead(); });

  const int status =
      runProgram(RunDevices{console, files, runner, printer, session.streams(), journal, &notes, outcomes});
  session.finish();
  // Below the screen that was left: why the run ended without the keys, or
  // what the failure that ended it concerned.
  if (const std::string why = session.keys().readFailure(); !why.empty()) toStandardError(why);
  if (const auto line = notes.endingLine()) toStandardError(*line);
  return status;
}

int runJournal(const palverin::JournalRequest& request, HostFiles& host) {
  // Its report is all that tells what was removed: a standard output that
  // would refuse it stops --forget before anything goes.
  if (request.command == palverin::JournalCommand::Forget) {
    if (const auto error = palverin::outputRefusal(kStandardOutput)) {
      toStandardError(palverin::failureLine("standard output", std::strerror(*error)) );
      return palverin::kExitFailure;
    }
  }
  return report(runJournalCommand(request, host));
}

int suggest(HostFiles& host) {
  palverin::FileTable files(host);
  return report(palverin::suggestMerges(files));
}

// The plan's command, with the run wired to this program's terminal and host.
int runPlanCommand(const std::string& planName, const std::string& text, bool dryRun, HostFiles& host,
                   const palverin::DirectoryLocks& locks, FailureNotes& notes) {
  using namespace palverin;
  const RunWithKeys run = [&](const std::vector<Key>& keys, std::vector<PassOutcome>& outcomes) {
    return startAndRun(host, locks, notes, &keys, &outcomes);
  };
  const PlanRunReport done = runPlanText(planName, text, dryRun, host, run);
  if (!done.ran) return report(done.report);
  toStandardError(done.report.err);
  return done.report.status;
}

int runPlan(const std::string& planFile, bool dryRun, HostFiles& host, const palverin::DirectoryLocks& locks,
            FailureNotes& notes) {
  // The name as messages quote it: nothing of it reaches the terminal raw.
  const std::string planName = palverin::escapedBytes(planFile);
  const auto read = palverin::readPlanText(*palverin::hostPlanPlace(planFile, palverin::PlanUse::run));
  if (!read) return report({palverin::kExitBadPlan, "", palverin::failureLine(planName, read.error())});
  return runPlanCommand(planName, read->value_or(""), dryRun, host, locks, notes);
}

// --redo N: the undone pass N as a plan of one line, its base and duplicates
// as the journal recorded them, checked and run (or shown, for a dry run) as
// any plan line is.
int redo(std::uint32_t number, bool dryRun, HostFiles& host, const palverin::DirectoryLocks& locks,
         FailureNotes& notes) {
  const auto line = palverin::redoLine(host, number);
  if (!line) return report(line.error());
  return runPlanCommand(line->name, line->text, dryRun, host, locks, notes);
}

// The review's terminal: this program's terminal session, of 80 x 25 at least.
class SessionReviewTerminal final : public palverin::ReviewTerminal {
 public:
  bool open() override {
    using palverin::TerminalSession;
    auto opened = TerminalSession::open();
    if (!opened) {
      toStandardError(opened.error().problem == TerminalSession::Problem::setUpFailed
                          ? palverin::failureLine("the terminal", "its modes cannot be set")
                          : opened.error().message);
      return false;
    }
    session_ = std::move(*opened);
    if (!session_->onTerminal()) {
      session_->finish();
      toStandardError("palverin: --review needs a terminal of at least 80 x 25\n");
      return false;
    }
    return true;
  }
  palverin::KeySource& keys() override { return session_->keys(); }
  palverin::Renderer& renderer() override { return session_->renderer(); }
  void finish() override { session_->finish(); }

 private:
  std::unique_ptr<palverin::TerminalSession> session_;
};

// The review needs a terminal: its screen is the only way to work it.
int review(const std::optional<std::string>& file, HostFiles& host) {
  using namespace palverin;
  FileTable files(host);
  const PlanPlaceFor placeFor = [&](std::string_view prefix) {
    return file ? hostPlanPlace(*file, PlanUse::review) : ledgerPlanPlace(host, prefix);
  };
  SessionReviewTerminal terminal;
  const std::optional<CommandReport> ended = reviewPlan(files, placeFor, terminal);
  return ended ? report(*ended) : kExitFailure;
}

// --undo, --undo N or --undo --to N; the numbers were checked in main().
palverin::JournalRequest undoRequest(const palverin::Invocation& invocation) {
  palverin::JournalRequest request{.command = palverin::JournalCommand::Undo};
  if (invocation.value) request.pass = palverin::passNumberOf("--undo", *invocation.value).value_or(0);
  if (invocation.to) request.after = palverin::passNumberOf("--to", *invocation.to).value_or(0);
  request.dryRun = invocation.dryRun;
  return request;
}

// --forget asks at a terminal; without one only --yes lets it go on.
palverin::JournalRequest forgetRequest(const palverin::Invocation& invocation) {
  palverin::JournalRequest request{.command = palverin::JournalCommand::Forget};
  if (invocation.yes) return request;
  request.consent = [](std::string_view whatGoes) {
    const auto answer = palverin::askAtTerminal(
        palverin::concat("palverin --forget removes ", whatGoes, ".\nNothing can be undone after it. Remove? [y/N] "));
    if (!answer) return palverin::Consent::cannotAsk;
    return *answer ? palverin::Consent::given : palverin::Consent::refused;
  };
  return request;
}

// One handler per action of the option table that works on the ledger directory.
int perform(const palverin::Invocation& invocation, HostFiles& host,
            const palverin::DirectoryLocks& locks, FailureNotes& notes) {
  using palverin::Action;
  switch (invocation.action) {
    case Action::run:
      return startAndRun(host, locks, notes, nullptr);
    case Action::undo:
      return runJournal(undoRequest(invocation), host);
    case Action::history:
      return runJournal({.command = palverin::JournalCommand::History, .json = invocation.json}, host);
    case Action::forget:
      return runJournal(forgetRequest(invocation), host);
    case Action::redo:
      return redo(palverin::passNumberOf("--redo", invocation.value.value_or("")).value_or(0), invocation.dryRun,
                  host, locks, notes);
    case Action::suggest:
      return suggest(host);
    case Action::plan:
      return runPlan(invocation.value.value_or(""), invocation.dryRun, host, locks, notes);
    case Action::review:
      return review(invocation.value, host);
    case Action::help:
    case Action::version:
      break;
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
  for (const auto& [option, number] : {std::pair{"--undo", parsed->value}, std::pair{"--to", parsed->to},
                                       std::pair{"--redo", parsed->value}}) {
    const auto takes = std::string_view(option) == "--redo" ? palverin::Action::redo : palverin::Action::undo;
    if (parsed->action != takes || !number) continue;
    if (const auto checked = palverin::passNumberOf(option, *number); !checked) {
      std::fprintf(stderr, "%s\n", checked.error().message.c_str());
      return palverin::kExitUsage;
    }
  }
  if (parsed->action == palverin::Action::help) return toStandardOutput(palverin::usageText(), 0);
  if (parsed->action == palverin::Action::version) return toStandardOutput(palverin::versionText(), 0);

  // The one host of every other action: the working directory and the drives.
  auto posixHost = palverin::PosixHostFiles::fromEnvironment();
  if (!posixHost) {
    const std::string line =
        palverin::failureLine("the current directory", palverin::hostReason(posixHost.error(), errno));
    if (parsed->action == palverin::Action::run) {
      palverin::PosixStandardStreams out;
      (void)palverin::reportStartupFailure(out, kInitializationFailure);
    }
    toStandardError(line);
    return palverin::kExitFailure;
  }
  FailureNotes notes;
  palverin::NotingHostFiles host(*posixHost, notes);
  return perform(*parsed, host, posixHost->locks(), notes);
}
