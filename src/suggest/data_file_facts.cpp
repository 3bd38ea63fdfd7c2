/*
 * Reads a data file once from start to end, measuring it and keeping its first lines. A missing
 * file is an empty result rather than a failure; other failures are passed on, and the facts
 * gathered until then are dropped.
 */
#include "suggest/data_file_facts.h"

namespace palverin::suggest {
namespace {

Result<void> readLines(FileTable& files, TextFile file, std::size_t keepLines, DataFileFacts& facts) {
  PALVERIN_TRY_ASSIGN(facts.length, files.fileLength(file));
  std::string line;
  for (;;) {
    PALVERIN_TRY_ASSIGN(const bool end, files.atEnd(file));
    if (end) return {};
    PALVERIN_TRY(files.readLine(file, line));
    ++facts.lines;
    // The 2 stands for CR LF: the lines "ab" and "" make 4 + 2 = 6 bytes, whatever line ends the
    // file has.
    facts.appended += line.size() + 2;
    if (facts.firstLines.size() < keepLines) facts.firstLines.push_back(line);
  }
}

}  // namespace

Result<std::optional<DataFileFacts>> readDataFileFacts(FileTable& files, std::string_view name,
                                                       std::size_t keepLines) {
  Result<TextFile> opened = files.openForReading(name);
  if (!opened) {
    if (opened.error() == FailureKind::FileNotFound) return std::optional<DataFileFacts>{};
    return fail(opened.error());
  }
  DataFileFacts facts;
  const Result<void> read = readLines(files, *opened, keepLines, facts);
  // Closed even after a failed read, whose error is then reported ahead of one from closing.
  const Result<void> closed = files.closeFile(*opened);
  if (!read) return fail(read.error());
  if (!closed) return fail(closed.error());
  return std::optional<DataFileFacts>{std::move(facts)};
}

}  // namespace palverin::suggest
