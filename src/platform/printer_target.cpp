/*
 * Picks the printer device by the prefix of the setting and hands its ownership to the caller,
 * falling back to a PrinterPort, which is not yet opened.
 */
#include "platform/printer_target.h"

#include <cstdlib>
#include <string_view>

#include "platform/cups_printer.h"
#include "platform/pdf_printer.h"
#include "platform/printer_port.h"

namespace palverin {

std::unique_ptr<PrinterDevice> printerFor(const char* environmentValue) {
  const std::string_view value = environmentValue == nullptr ? "" : environmentValue;
  if (value.starts_with(kSpoolerPrefix)) {
    // Just the prefix is cut off: "cups:laser" passes on "laser", and "cups:" an empty name.
    return std::make_unique<CupsPrinter>(std::string(value.substr(std::string_view(kSpoolerPrefix).size())));
  }
  if (value.starts_with(kPdfPrefix)) {
    const char* paper = std::getenv("PALVERIN_PAPER");
    return std::make_unique<PdfPrinter>(std::string(value.substr(std::string_view(kPdfPrefix).size())),
                                        paper == nullptr ? "" : paper);
  }
  // A null or empty setting becomes the default path in printerPathFor.
  return std::make_unique<PrinterPort>(printerPathFor(environmentValue));
}

std::unique_ptr<PrinterDevice> configuredPrinter() {
  return printerFor(std::getenv("PALVERIN_PRINTER"));
}

}  // namespace palverin
