#pragma once
// What a command of the command line (--undo, --suggest, ...) hands back to
// main(): its exit status and the texts for the two standard streams.

#include <string>

namespace palverin {

struct CommandReport {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

}  // namespace palverin
