/*
 * Builds the index preparation commands as text; the builders don't check the prefix themselves,
 * so checkCommandLinePrefix must accept it first.
 */
#include "ledger/command_line.h"

#include "common/text.h"
#include "ledger/ledger_files.h"

namespace palverin {
namespace {

constexpr std::string_view kWordBreakers = " \t\"<>|";

}  // namespace

Result<void> checkCommandLinePrefix(std::string_view prefix) {
  if (prefix.find_first_of(kWordBreakers) != std::string_view::npos)
    return fail(FailureKind::BadFileName);
  return {};
}

std::string sortCommandLine(std::string_view prefix) {
  // "/+6" makes SORT compare from column 6, the account's text, passing over the five-column
  // number.
  return concat("SORT /+6 <", prefix, kPaddedIndexFile, " >", prefix, kSortedIndexFile);
}

std::string backupCopyCommandLine(std::string_view prefix) {
  return concat("COPY ", prefix, kIndexFile, " ", prefix, kIndexBackupFile);
}

std::string replacingCopyCommandLine(std::string_view prefix) {
  return concat("COPY ", prefix, kPaddedIndexFile, " ", prefix, kIndexFile);
}

}  // namespace palverin
