#pragma once
// The printed listing of the sorted index, echoed on the screen.

#include <string_view>

#include "common/failure.h"
#include "console/console.h"
#include "console/step.h"
#include "files/file_table.h"
#include "listing/printer_stream.h"

namespace palverin {

[[nodiscard]] Result<void> printListing(std::string_view prefix, Console& console,
                                        FileTable& files, PrinterStream& printer,
                                        StepTrail& steps);

}  // namespace palverin
