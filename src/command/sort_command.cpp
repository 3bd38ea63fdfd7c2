/*
 * Turns SORT's words into options and an optional name, reads the whole input, sorts it in memory
 * and writes the result in one call. Nothing is written until all input has been read, so a failed
 * read gives no partial output. Bad arguments, read errors and write errors each tell one line on
 * standard error.
 */
#include "command/sort_command.h"

#include <charconv>
#include <optional>

#include "command/command_status.h"
#include "command/sort_filter.h"
#include "files/dos_name.h"

namespace palverin::command {
namespace {

// "/+n" with n from 1 on, else nothing.
std::optional<std::size_t> columnSwitch(std::string_view word) {
  if (word.size() < 3 || word.substr(0, 2) != "/+") return std::nullopt;
  std::size_t column = 0;
  const char* first = word.data() + 2;
  const char* last = word.data() + word.size();
  auto [end, error] = std::from_chars(first, last, column);
  // The number must fill the rest of the word: "/+12" gives 12, while "/+3x", "/+0" and a number
  // too large for the type give nothing, and readArguments then takes the word for a name.
  if (error != std::errc() || end != last || column == 0) return std::nullopt;
  return column;
}

struct SortRequest {
  SortOptions options;
  std::optional<std::string> inputName;
};

// Switches the filter knows; any other word is a name.
std::optional<SortRequest> readArguments(const std::vector<std::string>& arguments,
                                         ByteOutput& err) {
  SortRequest request;
  for (const std::string& word : arguments) {
    if (equalsIgnoringCase(word, "/R")) {
      request.options.reverse = true;
    } else if (auto column = columnSwitch(word)) {
      // A repeated column switch replaces the earlier one.
      request.options.column = *column;
    } else if (!request.inputName) {
      request.inputName = word;
    } else {
      // Only one name fits: of "A.TXT B.TXT" the second is refused.
      tell(err, "Invalid parameter - " + word);
      return std::nullopt;
    }
  }
  return request;
}

Result<std::string> readNamedFile(HostFiles& host, const std::string& name) {
  PALVERIN_TRY_ASSIGN(auto canonical, canonicalName(name));
  PALVERIN_TRY_ASSIGN(auto file, host.open(canonical, HostOpen::Read));
  HostFileInput input(host, file.handle);
  // Kept rather than returned at once, so the file is closed after a failed read too.
  auto bytes = readAll(input);
  (void)host.close(file.handle);  // read only: nothing is lost on a failed close
  return bytes;
}

}  // namespace

int runSort(const std::vector<std::string>& arguments, CommandStreams streams, HostFiles& host) {
  const std::optional<SortRequest> request = readArguments(arguments, streams.err);
  if (!request) return statusOf(FailureKind::IllegalFunctionCall);

  auto input = request->inputName ? readNamedFile(host, *request->inputName)
                                  : readAll(streams.in);
  if (!input) {
    tell(streams.err, "SORT: " + std::string(failureMessage(input.error())));
    return statusOf(input.error());
  }
  if (auto written = streams.out.write(sortText(*input, request->options)); !written) {
    tell(streams.err, "SORT: " + std::string(failureMessage(written.error())));
    return statusOf(written.error());
  }
  return kSuccess;
}

}  // namespace palverin::command
