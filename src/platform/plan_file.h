#pragma once
// A plan file named by a host path (palverin --review FILE): read as --plan
// reads its plan (a regular file, bounded), and written whole through a temporary file beside it, so that a crash leaves
// either the old plan or the new one, never half of one.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "common/failure.h"

namespace palverin {

// Nothing when there is no such file; otherwise the text, or why it cannot be
// had (the reasons of readPlanInput). "-" is a file of that name here.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> readPlanFile(const std::string& path);
[[nodiscard]] Result<bool> planFileExists(const std::string& path);
[[nodiscard]] Result<void> replacePlanFile(const std::string& path, std::string_view text);

}  // namespace palverin
