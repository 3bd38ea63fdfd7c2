#pragma once
// The bundled command interpreter: one command line, its redirections, and the
// command it names, with the exit status that says how it went.

#include <string_view>

#include "command/byte_stream.h"
#include "files/host_files.h"

namespace palverin::command {

// The text after "/C". Returns 0 or the number of the failure kind that says
// what went wrong (53 source missing, 61 disk full, 64 bad name ...).
[[nodiscard]] int interpretCommandLine(std::string_view commandLine, CommandStreams standard,
                                       HostFiles& host);

}  // namespace palverin::command
