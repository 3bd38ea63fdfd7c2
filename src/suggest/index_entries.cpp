/*
 * Reads the index in one pass, from opening to closing, and cuts each line into fixed columns. A
 * failure to open, read or close ends the pass and is returned in place of the entries gathered so
 * far.
 */
#include "suggest/index_entries.h"

#include <algorithm>

#include "files/config_read.h"
#include "files/file_names.h"

namespace palverin::suggest {
namespace {

IndexEntry entryOf(std::string line) {
  // Without the padding, substr would throw on a line shorter than five characters. A line of 3
  // gives a padded number and 40 blanks; anything past column 45 is dropped.
  line.resize(std::max(line.size(), kNumberColumns + kTextColumns), ' ');
  return {line.substr(0, kNumberColumns), line.substr(kNumberColumns, kTextColumns)};
}

}  // namespace

Result<std::vector<IndexEntry>> readIndexEntries(FileTable& files, std::string_view prefix) {
  auto index = files.openForReading(fileNameFor(prefix, "LEDGER.NDX"));
  if (!index) return fail(index.error());
  std::vector<IndexEntry> entries;
  // Only a guess at the space needed, so a failed length is ignored: 4700 bytes at 47 a line
  // reserve 101 entries.
  if (auto length = files.fileLength(*index)) entries.reserve(*length / (kNumberColumns + kTextColumns + 2) + 1);
  for (;;) {
    auto end = files.atEnd(*index);
    if (!end) return fail(end.error());
    if (*end) break;
    auto line = files.readLine(*index);
    if (!line) return fail(line.error());
    entries.push_back(entryOf(std::move(*line)));
  }
  PALVERIN_TRY(files.closeFile(*index));
  return entries;
}

bool isBlanked(const IndexEntry& entry) {
  return std::ranges::all_of(entry.text, [](char c) { return c == ' '; });
}

Result<std::string> readPrefixLeavingFiles(FileTable& files) {
  auto exists = files.fileExists("LEDGER.DAT");
  if (!exists) return fail(exists.error());
  if (!*exists) return std::string{};
  return readDirectoryPrefix(files);
}

}  // namespace palverin::suggest
