/*
 * Takes a command line through parsing, lookup of its word, opening of redirections, the command
 * itself and closing, and returns the first failure met as the status. A failed step ends the line
 * there, except that closing still follows a command that failed.
 */
#include "command/interpreter.h"

#include <array>

#include "command/command_parse.h"
#include "command/command_status.h"
#include "command/copy_command.h"
#include "command/redirection.h"
#include "command/sort_command.h"

namespace palverin::command {
namespace {

using CommandFunction = int (*)(const std::vector<std::string>&, CommandStreams, HostFiles&);

int sortCommand(const std::vector<std::string>& arguments, CommandStreams streams,
                HostFiles& host) {
  return runSort(arguments, streams, host);
}

int copyCommand(const std::vector<std::string>& arguments, CommandStreams streams,
                HostFiles& host) {
  return runCopy(arguments, streams, host);
}

struct Command {
  std::string_view word;
  CommandFunction run;
};

constexpr std::array kCommands{
    Command{"SORT", &sortCommand},
    Command{"COPY", &copyCommand},
};

CommandFunction find(std::string_view word) {
  // Compared exactly, so the word must arrive in capitals.
  for (const Command& command : kCommands)
    if (command.word == word) return command.run;
  return nullptr;
}

}  // namespace

int interpretCommandLine(std::string_view commandLine, CommandStreams standard, HostFiles& host) {
  auto parsed = parseCommandLine(commandLine);
  if (!parsed) {
    tell(standard.err, "Syntax error");
    return statusOf(parsed.error());
  }
  // A redirection without a command goes on from here, finds no entry for the empty word and is
  // refused as a bad command.
  if (parsed->verb.empty() && !parsed->input && !parsed->output) return kSuccess;
  const CommandFunction run = find(parsed->verb);
  if (!run) {
    tell(standard.err, "Bad command or file name");
    return statusOf(FailureKind::IllegalFunctionCall);
  }

  // Opened only once the command is known, so a mistyped word never empties the output file.
  RedirectedStreams redirected(host, standard);
  if (auto opened = redirected.open(*parsed); !opened) return statusOf(opened.error());
  int status = run(parsed->arguments, redirected.streams(), host);
  // Closing runs whatever the status, but its error counts only if the command succeeded.
  if (auto closed = redirected.close(); !closed && status == kSuccess) {
    tell(standard.err, std::string(failureMessage(closed.error())));
    status = statusOf(closed.error());
  }
  return status;
}

}  // namespace palverin::command
