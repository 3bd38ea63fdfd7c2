/*
 * Carries out COPY from its words to its exit status. Words that are not switches become one or
 * two names, both made canonical before copyFile is called, and the outcome is told on standard
 * output. A bad name or a failed copy leaves through failed, which adds the zero count; a wrong
 * number of names gets a single line instead.
 */
#include "command/copy_command.h"

#include <array>
#include <string_view>

#include "command/command_status.h"
#include "command/copy_file.h"
#include "files/dos_name.h"

namespace palverin::command {
namespace {

// Accepted and then ignored; any other word, even one starting with a slash, counts as a name.
constexpr std::array<std::string_view, 4> kSwitches{"/A", "/B", "/V", "/Y"};
constexpr std::string_view kNoneCopied = "        0 File(s) copied";
constexpr std::string_view kOneCopied = "        1 File(s) copied";

bool isSwitch(std::string_view word) {
  for (std::string_view known : kSwitches)
    if (equalsIgnoringCase(word, known)) return true;
  return false;
}

// The file part of a canonical name: "COPY name" alone copies into the current directory.
DosName intoCurrentDirectory(const DosName& source) {
  DosName name;
  name.drive = source.drive;
  name.file = source.file;
  return name;
}

// The problem is asked first and hides the kind: a destination that may not be replaced reads
// "Access denied" whatever error opening it gave. Only Other falls out of the first switch, to be
// worded by the kind.
std::string messageFor(const CopyFailure& failure, std::string_view sourceText) {
  switch (failure.problem) {
    case CopyProblem::SourceMissing: return "File not found - " + std::string(sourceText);
    case CopyProblem::OntoItself: return "File cannot be copied onto itself";
    case CopyProblem::AccessDenied: return "Access denied";
    case CopyProblem::Other: break;
  }
  switch (failure.kind) {
    case FailureKind::DiskFull: return "Insufficient disk space";
    case FailureKind::BadFileName: return "Invalid filename or file not found";
    default: return std::string(failureMessage(failure.kind));
  }
}

int failed(ByteOutput& out, const CopyFailure& failure, std::string_view sourceText) {
  tell(out, messageFor(failure, sourceText));
  tell(out, kNoneCopied);
  // The status comes from the kind even where the problem chose the message.
  return statusOf(failure.kind);
}

}  // namespace

int runCopy(const std::vector<std::string>& arguments, CommandStreams streams, HostFiles& host) {
  std::vector<std::string_view> names;
  for (const std::string& word : arguments)
    if (!isSwitch(word)) names.push_back(word);
  if (names.empty()) {
    tell(streams.out, "Required parameter missing");
    return statusOf(FailureKind::IllegalFunctionCall);
  }
  if (names.size() > 2) {
    tell(streams.out, "Too many parameters - " + std::string(names[2]));
    return statusOf(FailureKind::IllegalFunctionCall);
  }

  auto source = canonicalName(names[0]);
  if (!source) return failed(streams.out, {CopyProblem::Other, source.error()}, names[0]);
  auto destination = names.size() == 2 ? canonicalName(names[1])
                                       : Result<DosName>(intoCurrentDirectory(*source));
  if (!destination)
    return failed(streams.out, {CopyProblem::Other, destination.error()}, names[0]);

  if (auto copied = copyFile(host, *source, *destination); !copied)
    return failed(streams.out, copied.error(), names[0]);
  tell(streams.out, kOneCopied);
  return kSuccess;
}

}  // namespace palverin::command
