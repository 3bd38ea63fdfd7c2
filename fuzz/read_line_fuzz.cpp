// Reading lines from a text file whose reads come back in odd sizes: the
// lines are those the line rules give, whatever the sizes, and the end is
// met where the rules put it; the same when runs of whole lines are taken at
// once (cut by a limit and by refusals) and the rest read one by one, each
// run the bytes of its lines with CR LF, and each line said to be plain
// exactly when it holds no control code.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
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

namespace palverin::fuzzing {
namespace {

bool holdsControl(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Every line, by readLine (asking atEnd first, or not) or by runs of whole
// lines between them.
std::vector<std::string> readAll(FileTable& files, TextFile file, bool askAtEnd, bool inRuns, std::size_t limit,
                                 std::size_t refuseEvery) {
  std::vector<std::string> lines;
  std::size_t offered = 0;
  for (;;) {
    if (inRuns) {
      std::string taken;
      const Result<std::string_view> run = files.takeWholeLines(file, limit, [&](std::string_view line, bool plain) {
        check(plain == !holdsControl(line), "a line is plain when it holds no control code");
        if (refuseEvery != 0 && ++offered % refuseEvery == 0) return false;
        taken += std::string(line) + "\r\n";
        lines.emplace_back(line);
        return true;
      });
      check(run.has_value(), "taking whole lines does not fail");
      check(*run == taken && run->size() <= limit, "a run is the lines taken, within the limit");
      if (!run->empty()) continue;
    }
    if (askAtEnd) {
      const Result<bool> end = files.atEnd(file);
      check(end.has_value(), "atEnd does not fail");
      if (*end) break;
    }
    Result<std::string> line = files.readLine(file);
    if (!line) {
      check(line.error() == FailureKind::InputPastEndOfFile, "only the end stops the reading");
      break;
    }
    lines.push_back(std::move(*line));
  }
  return lines;
}

}  // namespace
}  // namespace palverin::fuzzing

// The first bytes give up to eight read sizes and how the lines are read; the
// rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace palverin;
  using fuzzing::check;
  FuzzedDataProvider input(data, size);
  std::vector<std::size_t> sizes(input.ConsumeIntegralInRange<std::size_t>(0, 8));
  for (std::size_t& cut : sizes) cut = input.ConsumeIntegralInRange<std::size_t>(1, 600);
  const bool askAtEnd = input.ConsumeBool();
  const bool inRuns = input.ConsumeBool();
  const std::size_t limit = input.ConsumeIntegralInRange<std::size_t>(0, 2 * kTextBufferSize);
  const std::size_t refuseEvery = input.ConsumeIntegralInRange<std::size_t>(0, 4);
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  testing::MemoryHostFiles host;
  host.write("C:\\T.TXT", bytes);
  host.cutReadsTo(sizes);
  FileTable files(host);
  const Result<TextFile> file = files.openForReading("T.TXT");
  check(file.has_value(), "the file opens");

  const std::vector<std::string> lines = fuzzing::readAll(files, *file, askAtEnd, inRuns, limit, refuseEvery);
  check(lines == fuzzing::linesByTheRules(bytes), "the lines the line rules give");
  const Result<bool> end = files.atEnd(*file);
  check(end && *end, "at the end after the last line");
  check(files.closeAllFiles().has_value() && host.openHandles() == 0, "closing leaves nothing open");
  return 0;
}
