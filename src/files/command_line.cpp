/*
 * Builds the SORT and COPY lines, with one prefix before both file names and no quotes around
 * them. The builders do not check the prefix, so checkCommandLinePrefix must have passed it first.
 */
#include "files/command_line.h"

namespace palverin {
namespace {

constexpr std::string_view kWordBreakers = " \t\"<>|";

std::string joined(std::string_view head, std::string_view prefix, std::string_view first,
                   std::string_view second) {
  std::string line(head);
  line.append(prefix).append(first).append(prefix).append(second);
  return line;
}

}  // namespace

Result<void> checkCommandLinePrefix(std::string_view prefix) {
  if (prefix.find_first_of(kWordBreakers) != std::string_view::npos)
    return fail(FailureKind::BadFileName);
  return {};
}

std::string sortCommandLine(std::string_view prefix) {
  return joined("SORT /+6 <", prefix, "LEDGER.NEW >", "LEDGER.SRT");
}

std::string backupCopyCommandLine(std::string_view prefix) {
  return joined("COPY ", prefix, "LEDGER.NDX ", "LEDGER.OLD");
}

std::string replacingCopyCommandLine(std::string_view prefix) {
  return joined("COPY ", prefix, "LEDGER.NEW ", "LEDGER.NDX");
}

}  // namespace palverin
