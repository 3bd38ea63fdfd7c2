#pragma once
// Opening the files that `<name`, `>name` and `>>name` name, by the same DOS
// names the program uses.

#include <optional>
#include <string_view>

#include "command/byte_stream.h"
#include "command/command_parse.h"
#include "command/host_handle.h"
#include "files/host_files.h"

namespace palverin::command {

// The streams a command runs with once its redirections are in place.
class RedirectedStreams {
 public:
  RedirectedStreams(HostFiles& host, CommandStreams standard) : host_(host), standard_(standard) {}

  // Opens the input (it must exist) and the output (created or emptied; for
  // >> appended to). The messages are the interpreter's, on standard error.
  [[nodiscard]] Result<void> open(const ParsedCommand& command);
  [[nodiscard]] CommandStreams streams();
  // Closes the redirected output; a failure here means bytes were lost.
  [[nodiscard]] Result<void> close();

 private:
  HostFiles& host_;
  CommandStreams standard_;
  std::optional<HostHandle> inputFile_;
  std::optional<HostHandle> outputFile_;
  std::optional<HostFileInput> input_;
  std::optional<HostFileOutput> output_;
};

}  // namespace palverin::command
