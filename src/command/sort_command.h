#pragma once
// SORT [/R] [/+n] [name]: the sort filter, from standard input (or the named
// file) to standard output; its messages on standard error.

#include <string>
#include <vector>

#include "command/byte_stream.h"
#include "files/host_files.h"

namespace palverin::command {

[[nodiscard]] int runSort(const std::vector<std::string>& arguments, CommandStreams streams,
                          HostFiles& host);

}  // namespace palverin::command
