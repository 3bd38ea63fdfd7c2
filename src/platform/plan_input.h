#pragma once
// The merge plan named on the command line (palverin --plan FILE): a regular
// file, or "-" for standard input, read whole up to a bound that no real plan
// comes near (a plan naming every record of a full index is about 200 KB).

#include <cstddef>
#include <expected>
#include <string>

namespace palverin {

inline constexpr std::size_t kPlanSizeLimit = 16U * 1024U * 1024U;

// The plan's text, or why it cannot be had: the host's reason ("No such file
// or directory"), "not a regular file" for a FIFO or device (which could feed
// without end), or "too large for a plan".
[[nodiscard]] std::expected<std::string, std::string> readPlanInput(const std::string& name);

}  // namespace palverin
