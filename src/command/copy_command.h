#pragma once
// COPY source destination: one file, byte for byte, the destination replaced
// in one step; its report on standard output.

#include <string>
#include <vector>

#include "command/byte_stream.h"
#include "files/host_files.h"

namespace palverin::command {

[[nodiscard]] int runCopy(const std::vector<std::string>& arguments, CommandStreams streams,
                          HostFiles& host);

}  // namespace palverin::command
