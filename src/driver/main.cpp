// The program entry point: the host's pieces wired to the run. Without
// arguments it is the run; --suggest and --plan FILE are the merge plan commands.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "driver/fatal_report.h"
#include "driver/plan_commands.h"
#include "driver/plan_keys.h"
#include "driver/run.h"
#include "files/file_table.h"
#include "listing/printer_stream.h"
#include "platform/host_file_system.h"
#include "platform/posix_standard_streams.h"
#include "platform/printer_port.h"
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
  ProcessRunner runner;
  PrinterPort port(configuredPrinterPath());
  PrinterStream printer(port);
  std::optional<PlanKeySource> plan;
  if (planKeys != nullptr) plan.emplace(session.keys(), *planKeys);
  KeySource& keys = plan ? static_cast<KeySource&>(*plan) : session.keys();
  Console console(keys, session.renderer(), session.clock());

  const int status = runProgram(RunDevices{console, files, runner, printer, session.streams()});
  session.finish();
  return status;
}

int report(const palverin::CommandReport& report) {
  std::fwrite(report.out.data(), 1, report.out.size(), stdout);
  std::fwrite(report.err.data(), 1, report.err.size(), stderr);
  return report.status;
}

int suggest() {
  auto host = palverin::PosixHostFiles::fromEnvironment();
  if (!host) return report({1, "", std::string("palverin: ") + kInitializationFailure + "\n"});
  palverin::FileTable files(*host);
  return report(palverin::suggestMerges(files));
}

int runPlan(const char* planName) {
  std::ifstream in(planName, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in)
    return report({palverin::kExitBadPlan, "", std::string("palverin: cannot read the plan ") + planName + "\n"});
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

int usage() {
  std::fputs("usage: palverin [--suggest | --plan FILE]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return startAndRun(nullptr);
  if (args.size() == 1 && args[0] == "--suggest") return suggest();
  if (args.size() == 2 && args[0] == "--plan") return runPlan(argv[2]);
  return usage();
}
