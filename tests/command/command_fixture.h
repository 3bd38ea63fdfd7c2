#pragma once
// Runs command lines through the interpreter in the test process, over a
// temporary ledger directory, with the standard streams as strings.

#include <string>
#include <string_view>

#include "command/byte_stream.h"
#include "command/interpreter.h"
#include "support/ledger_dir.h"
#include "support/string_streams.h"

namespace palverin::testing {

class InterpreterTest : public ::testing::Test {
 protected:
  // Runs `line` with `stdinBytes` as standard input, over `host` (the ledger
  // directory's own host files unless a test wraps them).
  int run(std::string_view line, std::string stdinBytes = {}) { return runOver(dir.host(), line, std::move(stdinBytes)); }
  int runOver(HostFiles& host, std::string_view line, std::string stdinBytes = {}) {
    StringInput in(std::move(stdinBytes));
    out.text.clear();
    err.text.clear();
    return command::interpretCommandLine(line, {in, out, err}, host);
  }

  LedgerDir dir;
  StringOutput out;
  StringOutput err;
};

}  // namespace palverin::testing
