// The interpreter's command line, parsed and run against files kept in
// memory (never the disk): the parse reads back from its own rendering, the
// status is 0 or a failure number, nothing is left open, and no file changes
// but the ones the line names.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "command/byte_stream.h"
#include "command/command_parse.h"
#include "command/interpreter.h"
#include "fuzz_check.h"
#include "support/memory_host_files.h"
#include "support/string_streams.h"

namespace palverin::fuzzing {
namespace {

using testing::MemoryHostFiles;
using testing::StringInput;
using testing::StringOutput;

std::string render(const command::ParsedCommand& command) {
  std::string line = command.verb;
  for (const std::string& word : command.arguments) line += " " + word;
  if (command.input) line += " <" + *command.input;
  if (command.output) line += (command.output->append ? " >>" : " >") + command.output->name;
  return line;
}

bool isPlainWord(std::string_view word) {
  return !word.empty() && word.find_first_of(" \t<>") == std::string_view::npos;
}

void parseReadsBack(std::string_view line) {
  const auto parsed = command::parseCommandLine(line);
  if (!parsed) {
    check(parsed.error() == FailureKind::SyntaxError, "a line that does not parse is a syntax error");
    return;
  }
  check(upperCaseLetters(parsed->verb) == parsed->verb, "the command word is in upper case");
  check(parsed->verb.empty() ? parsed->arguments.empty() : isPlainWord(parsed->verb),
        "the command word is one word");
  for (const std::string& word : parsed->arguments) check(isPlainWord(word), "an argument is one word");
  check(!parsed->input || isPlainWord(*parsed->input), "an input name is one word");
  check(!parsed->output || isPlainWord(parsed->output->name), "an output name is one word");
  const auto again = command::parseCommandLine(render(*parsed));
  check(again && again->verb == parsed->verb && again->arguments == parsed->arguments &&
            again->input == parsed->input && again->output.has_value() == parsed->output.has_value() &&
            (!again->output || (again->output->name == parsed->output->name &&
                                again->output->append == parsed->output->append)),
        "a parsed line reads back from its rendering");
}

// The keys of the files a line may change: every word taken as a name, and
// its file part alone (COPY with one name copies into the current directory).
std::set<std::string> namedFiles(std::string_view line) {
  std::set<std::string> keys;
  const auto parsed = command::parseCommandLine(line);
  if (!parsed) return keys;
  std::vector<std::string> words = parsed->arguments;
  if (parsed->input) words.push_back(*parsed->input);
  if (parsed->output) words.push_back(parsed->output->name);
  for (const std::string& word : words) {
    auto name = canonicalName(word);
    if (!name) continue;
    if (auto key = MemoryHostFiles::keyOf(*name)) keys.insert(*key);
    if (auto key = MemoryHostFiles::keyOf(std::string(1, name->drive) + ":" + name->file)) keys.insert(*key);
  }
  return keys;
}

void runsInMemory(std::string_view line, std::string_view standardInput) {
  MemoryHostFiles host;
  host.write("C:\\LEDGER.NEW", "00002SMITH\r\n00001JONES\r\n00003ADAMS");
  host.write("C:\\LEDGER.SRT", "stale\r\n");
  host.write("C:\\LEDGERS\\LED00123.DAT", "a line\r\n");
  host.write("C:\\READONLY.TXT", "kept\r\n", true);
  host.write("D:\\OTHER.TXT", "on another drive\r\n");
  const std::map<std::string, std::string> before = host.contents();

  StringInput in{std::string(standardInput)};
  StringOutput out;
  StringOutput err;
  const int status = command::interpretCommandLine(line, {in, out, err}, host);

  check(status == 0 || hasMessage(static_cast<std::uint16_t>(status)), "the status is 0 or a failure number");
  check(host.openHandles() == 0, "nothing is left open");
  const std::map<std::string, std::string> after = host.contents();
  const std::set<std::string> named = namedFiles(line);
  for (const auto& [key, bytes] : before) {
    const auto now = after.find(key);
    if (now == after.end() || now->second != bytes)
      check(named.contains(key), "only a file the line names is changed or removed");
  }
  for (const auto& [key, bytes] : after)
    if (!before.contains(key)) check(named.contains(key), "only a file the line names is created");
}

}  // namespace
}  // namespace palverin::fuzzing

// The command line up to the first LF; the rest is standard input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace palverin::fuzzing;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t end = std::min(bytes.find('\n'), bytes.size());
  const std::string_view line = bytes.substr(0, end);
  const std::string_view standardInput = bytes.substr(std::min(end + 1, bytes.size()));
  parseReadsBack(line);
  runsInMemory(line, standardInput);
  return 0;
}
