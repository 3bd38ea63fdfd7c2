#pragma once
// Reading the command tail after /C: the command word, its argument words and
// the redirections of standard input and output.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"

namespace palverin::command {

struct OutputRedirection {
  std::string name;
  bool append = false;  // >> rather than >
};

struct ParsedCommand {
  std::string verb;  // upper case
  std::vector<std::string> arguments;
  std::optional<std::string> input;  // <name
  std::optional<OutputRedirection> output;
};

// Words are separated by blanks and tabs; `<name`, `>name` and `>>name` may
// stand anywhere, with or without a blank before the name, and end the word
// before them. The command word also ends at a "/" (SORT/R). SyntaxError when
// a redirection sign has no name after it.
[[nodiscard]] Result<ParsedCommand> parseCommandLine(std::string_view text);

}  // namespace palverin::command
