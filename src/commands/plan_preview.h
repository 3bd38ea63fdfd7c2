#pragma once
// palverin --plan FILE --dry-run: what each line of a checked plan would do,
// worked out by reading the files as the merge reads them, changing nothing.

#include <string_view>

#include "common/command_report.h"
#include "files/file_table.h"
#include "files/host_files.h"

namespace palverin {

// The plan checked as --plan checks it (status 2 and the same messages when
// it has problems), then for each line the base with its text and its data
// file's length, each duplicate with its text and the lines and bytes its
// data file would add (or that it has none), and a total; status 0.
[[nodiscard]] CommandReport previewPlan(FileTable& files, HostFiles& host, std::string_view planName,
                                        std::string_view planText);

}  // namespace palverin
