#pragma once
// The printer stream: column keeping, CR -> CR LF, the wrap at 80 and the fit rule.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/failure.h"
#include "files/file_table.h"
#include "listing/printer_device.h"

namespace palverin {

class PrinterStream final : public EndableStream {
 public:
  explicit PrinterStream(PrinterDevice& device) : device_(device) {}

  [[nodiscard]] Result<void> printText(std::string_view text);
  [[nodiscard]] Result<void> printLine(std::string_view text);
  // The title of what is printed from now on (PrinterDevice::setTitle).
  void setTitle(std::string title) { device_.setTitle(std::move(title)); }
  // Ends the stream (closeAllFiles calls it): the device is closed, nothing more sent.
  [[nodiscard]] Result<void> end() override;

 private:
  [[nodiscard]] Result<void> sendByte(std::uint8_t byte);
  PrinterDevice& device_;
  bool open_ = false;
  int column_ = 0;
};

}  // namespace palverin
