#pragma once
// palverin --redo N: an undone pass run again, so that an undo made by
// mistake costs nothing. The pass becomes a plan of one line, its base and
// duplicates as the journal recorded them, and goes through the checks and
// the run of any plan line.

#include <cstdint>
#include <expected>
#include <string>

#include "common/command_report.h"
#include "files/host_files.h"

namespace palverin {

struct RedoLine {
  std::string name;  // what messages call it, as they call a plan file
  std::string text;  // the plan line
};

// The plan line of pass `number`; or the refusal (no journal to read, no such
// pass, a pass not undone), status 1.
[[nodiscard]] std::expected<RedoLine, CommandReport> redoLine(HostFiles& host, std::uint32_t number);

}  // namespace palverin
