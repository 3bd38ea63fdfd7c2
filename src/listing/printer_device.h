#pragma once
// The first parallel printer as a raw byte stream.

#include <cstdint>

#include "common/failure.h"

namespace palverin {

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // DeviceUnavailable when there is no such printer or it cannot be opened.
  [[nodiscard]] virtual Result<void> open() = 0;
  // DeviceTimeout (not ready), OutOfPaper, DeviceFault, DeviceIoError, DeviceUnavailable.
  [[nodiscard]] virtual Result<void> send(std::uint8_t byte) = 0;
  // Ends what was sent, so that it prints; a spooled printer may refuse the end.
  [[nodiscard]] virtual Result<void> close() = 0;
};

}  // namespace palverin
