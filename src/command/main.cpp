// The bundled command interpreter: "/C <command line>" runs one SORT or COPY.

#include <optional>
#include <string>
#include <string_view>

#include "command/byte_stream.h"
#include "command/command_status.h"
#include "command/interpreter.h"
#include "platform/host_file_system.h"
#include "platform/parent_watch.h"

namespace {

// The text after the switch: "/C" and the line as separate arguments, or one
// argument "/Cline"; further arguments are joined with blanks.
std::optional<std::string> commandTail(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view first = argv[1];
  if (first.size() < 2 || !palverin::command::equalsIgnoringCase(first.substr(0, 2), "/C"))
    return std::nullopt;
  std::string tail(first.substr(2));
  for (int i = 2; i < argc; ++i) {
    if (!tail.empty()) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace palverin;
  // A run that has ended wants nothing more written in its directory; no
  // one is left to read the status.
  if (!endWithParent()) return 1;
  command::StandardInput in;
  command::StandardOutput out(false);
  command::StandardOutput err(true);
  const command::CommandStreams streams{in, out, err};

  const std::optional<std::string> tail = commandTail(argc, argv);
  if (!tail) {
    command::tell(err, "Usage: palverin-command /C <command line>");
    return command::statusOf(FailureKind::IllegalFunctionCall);
  }
  // One command line, under the run's lock: not worth a report channel.
  auto host = PosixHostFiles::fromEnvironment(ChangeReports::notTaken);
  if (!host) {
    command::tell(err, std::string(failureMessage(host.error())));
    return command::statusOf(host.error());
  }
  return command::interpretCommandLine(*tail, streams, *host);
}
