// Writes LEDGER.JNL into the directory given: PASSES complete passes of two
// duplicates each (a blanked entry, a kept file and the lines appended for
// each), as merges would have left them. The journal history figure reads it.
//
//   bench_journal_writer DIR PASSES

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "journal/journal_file.h"
#include "journal/journal_names.h"
#include "journal/pass_log.h"

namespace {

using namespace palverin;

// The numbering in writePass multiplies by a literal 2, so a larger value here would make
// neighbouring passes share duplicate and record numbers.
constexpr std::size_t kDuplicates = 2;

void writePass(std::ofstream& out, std::uint32_t number) {
  const std::uint64_t baseLength = 1000 + number;
  PassEntry pass;
  pass.number = number;
  pass.date = "2027-01-04T10:00:00+00:00";
  pass.base = "00001";
  pass.baseExisted = true;
  pass.baseLength = baseLength;
  pass.start = baseLength;
  pass.indexExisted = true;
  pass.indexLength = 32767 * 47;
  // Pass 1 names 10002 and 10003, pass 2 names 10004 and 10005; the numbers keep five digits up to
  // pass 44999.
  for (std::size_t d = 0; d < kDuplicates; ++d) pass.duplicates.push_back(std::to_string(10000 + number * 2 + d));
  out << formatRecord(passRecord(pass));
  // Running length of the base: pass 1 starts at 1001, and its two appended records carry 1061 and
  // 1121.
  std::uint64_t length = baseLength;
  for (std::size_t d = 0; d < kDuplicates; ++d) {
    const Blanking blanking{static_cast<std::int32_t>(number * 2 + d), pass.duplicates[d] + "SMITH AND SONS\r\n"};
    out << formatRecord(blankRecord(number, blanking));
  }
  for (std::size_t d = 0; d < kDuplicates; ++d) {
    // Positions count from 1, and the move and appended records of one duplicate share theirs.
    const std::size_t position = d + 1;
    out << formatRecord(moveRecord(number, {position, pass.duplicates[d], 60, 0x0123456789abcdefULL,
                                            folderFileFor(number, position), "LED" + pass.duplicates[d] + ".DAT"}));
    length += 60;
    out << formatRecord(appendedRecord(number, {position, length, 0, 0xfedcba9876543210ULL, 1}));
  }
  // Comes last, since it marks the pass complete.
  out << formatRecord(markRecord("END", number));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: bench_journal_writer DIR PASSES\n", stderr);
    return 2;
  }
  const long passes = std::strtol(argv[2], nullptr, 10);
  // Opened without append, so a journal already there is replaced.
  std::ofstream out(std::string(argv[1]) + "/LEDGER.JNL", std::ios::binary);
  out << formatRecord({std::string(kJournalFormatKind),
                       {std::string(kJournalFormatName), std::to_string(kJournalVersion)}});
  // Text that is not a number parses as 0 and leaves only the format record.
  for (long number = 1; number <= passes; ++number) writePass(out, static_cast<std::uint32_t>(number));
  // A failed open also ends here as 1, because the stream stays failed through the writes.
  return out.good() ? 0 : 1;
}
