#include "ledger/index_entries.h"

#include <algorithm>

#include "ledger/ledger_files.h"

namespace palverin {
namespace {

// Cut from the line as read; a short line is padded with blanks. Each
// column made at its full width and filled once: no string grows.
IndexEntry entryOf(std::string_view line) {
  IndexEntry entry{std::string(kNumberColumns, ' '), std::string(kTextColumns, ' ')};
  const std::string_view number = line.substr(0, kNumberColumns);
  const std::string_view text = line.substr(number.size(), kTextColumns);
  number.copy(entry.number.data(), number.size());
  text.copy(entry.text.data(), text.size());
  return entry;
}

}  // namespace

Result<std::vector<IndexEntry>> readIndexEntries(FileTable& files, std::string_view prefix) {
  PALVERIN_TRY_ASSIGN(const TextFile index, files.openOwnForReading(indexFileName(prefix)));
  std::vector<IndexEntry> entries;
  std::string line;  // one buffer for every line
  if (auto length = files.fileLength(index)) entries.reserve(*length / kIndexRecordLength + 1);
  for (;;) {
    PALVERIN_TRY_ASSIGN(const bool end, files.atEnd(index));
    if (end) break;
    PALVERIN_TRY(files.readLine(index, line));
    entries.push_back(entryOf(line));
  }
  PALVERIN_TRY(files.closeFile(index));
  return entries;
}

bool isBlanked(const IndexEntry& entry) {
  return std::ranges::all_of(entry.text, [](char c) { return c == ' '; });
}

}  // namespace palverin
