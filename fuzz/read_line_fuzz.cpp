// Reading lines from a text file whose reads come back in odd sizes: the
// lines are those the line rules give, whatever the sizes, and the end is
// met where the rules put it.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "fuzz_check.h"
#include "support/memory_host_files.h"

namespace palverin::fuzzing {
namespace {

constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;

// The line rules, byte by byte: the content ends at the first 0x1A; NUL is
// dropped; CR ends a line unless the byte just before it in the line was a
// LF (then it is a character), and takes a LF right after it along.
std::vector<std::string> linesByTheRules(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::string line;
    char before = 0;
    for (; i < bytes.size(); ++i) {
      const char byte = bytes[i];
      if (byte == kCr && before != kLf) break;
      if (byte != '\0') line += byte;
      before = byte;
    }
    if (i < bytes.size()) {  // at the CR that ends the line
      ++i;
      if (i < bytes.size() && bytes[i] == kLf) ++i;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace
}  // namespace palverin::fuzzing

// The first bytes give up to eight read sizes; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace palverin;
  using fuzzing::check;
  FuzzedDataProvider input(data, size);
  std::vector<std::size_t> sizes(input.ConsumeIntegralInRange<std::size_t>(0, 8));
  for (std::size_t& cut : sizes) cut = input.ConsumeIntegralInRange<std::size_t>(1, 600);
  const bool askAtEnd = input.ConsumeBool();
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  testing::MemoryHostFiles host;
  host.write("C:\\T.TXT", bytes);
  host.cutReadsTo(sizes);
  FileTable files(host);
  const Result<TextFile> file = files.openForReading("T.TXT");
  check(file.has_value(), "the file opens");

  std::vector<std::string> lines;
  for (;;) {
    if (askAtEnd) {
      const Result<bool> end = files.atEnd(*file);
      check(end.has_value(), "atEnd does not fail");
      if (*end) break;
    }
    Result<std::string> line = files.readLine(*file);
    if (!line) {
      check(line.error() == FailureKind::InputPastEndOfFile, "only the end stops the reading");
      break;
    }
    lines.push_back(std::move(*line));
  }
  check(lines == fuzzing::linesByTheRules(bytes), "the lines the line rules give");
  const Result<bool> end = files.atEnd(*file);
  check(end && *end, "at the end after the last line");
  check(files.closeAllFiles().has_value() && host.openHandles() == 0, "closing leaves nothing open");
  return 0;
}
