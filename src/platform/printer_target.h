#pragma once
// The printer named by PALVERIN_PRINTER: "cups:QUEUE" (or "cups:" for the
// spooler's default destination) is a queue of the print spooler, "pdf:FILE"
// a PDF document; anything else is a host path (a parallel-port device, a
// file, a FIFO).

#include <memory>

#include "listing/printer_device.h"

namespace palverin {

inline constexpr const char* kSpoolerPrefix = "cups:";

// The printer for this value of PALVERIN_PRINTER (null or empty: the first port).
[[nodiscard]] std::unique_ptr<PrinterDevice> printerFor(const char* environmentValue);
// The same, read from the environment.
[[nodiscard]] std::unique_ptr<PrinterDevice> configuredPrinter();

}  // namespace palverin
