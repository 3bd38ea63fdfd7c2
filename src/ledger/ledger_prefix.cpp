#include "ledger/ledger_prefix.h"

#include "ledger/ledger_files.h"

namespace palverin {
namespace {

constexpr std::uint32_t kShortestUsedLength = 2;

}  // namespace

Result<std::string> readDirectoryPrefix(FileTable& files) {
  // Opened as a record file first only to learn its length; a missing file is
  // created empty, and stays.
  PALVERIN_TRY_ASSIGN(auto probe, files.openRecordFileShared(kConfigurationFile, 1));
  auto length = files.fileLength(probe);
  auto closed = files.closeFile(probe);
  if (!length) return fail(length.error());
  if (!closed) return fail(closed.error());
  if (*length < kShortestUsedLength) return std::string{};

  PALVERIN_TRY_ASSIGN(auto text, files.openForReadingShared(kConfigurationFile));
  auto line = files.readLine(text);
  auto closedText = files.closeFile(text);
  if (!line) return fail(line.error());
  if (!closedText) return fail(closedText.error());
  return line;
}

Result<std::string> readPrefixLeavingFiles(FileTable& files) {
  PALVERIN_TRY_ASSIGN(const bool exists, files.fileExists(kConfigurationFile));
  if (!exists) return std::string{};
  return readDirectoryPrefix(files);
}

}  // namespace palverin
