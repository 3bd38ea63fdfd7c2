// A journal of any bytes, as a hand edit or a forgery may leave it: reading it
// never fails on its content alone, and a journal that reads as passes names
// kept files only as the passes themselves would have named them, so that an
// undo can never take a file from, or put one, anywhere else.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "journal/journal_file.h"
#include "journal/journal_names.h"
#include "journal/pass_log.h"
#include "support/memory_host_files.h"

namespace palverin::fuzzing {
namespace {

// Each line of the input as a record with its checksum made good, so that the
// fuzzer reaches what lies behind the checksums: the records' fields.
std::string withChecksums(std::string_view input) {
  std::string journal;
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    journal += formatRecord(splitRecord(line));
  }
  return journal;
}

void checkJournal(std::string_view bytes) {
  testing::MemoryHostFiles host;
  host.write("LEDGER.JNL", bytes);
  const Result<DosName> name = canonicalName("LEDGER.JNL");
  check(name.has_value(), "the journal's name is a name");
  const Result<JournalContents> contents = readJournal(host, *name);
  check(contents.has_value(), "any bytes can be read as a journal");
  check(contents->wholeLength <= bytes.size() && contents->readLength == bytes.size(),
        "the lengths are those of the bytes read");
  const auto history = passesOf(contents->records);
  if (!history) return;
  for (const PassEntry& pass : history->passes) {
    // The moves made, and those only planned, which alone guide the undo of
    // a pass cut short.
    std::vector<const Move*> moves;
    for (const Move& move : pass.moves) moves.push_back(&move);
    for (const Move& move : pass.kept) moves.push_back(&move);
    for (const Move* each : moves) {
      const Move& move = *each;
      check(isFolderFileFor(move.folderFile, pass.number, move.position),
            "a kept file is one of its pass's own names");
      check(move.folderFile.find_first_of("\\/:") == std::string::npos, "a kept file stays in the folder");
      check(move.position >= 1 && move.position <= pass.duplicates.size() &&
                pass.duplicates[move.position - 1] == move.number,
            "a kept file is the duplicate at its position");
    }
  }
}

}  // namespace
}  // namespace palverin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  palverin::fuzzing::checkJournal(input);
  palverin::fuzzing::checkJournal(palverin::fuzzing::withChecksums(input));
  return 0;
}
