#pragma once
// The first parallel printer as a raw byte stream.

#include <cstdint>
#include <functional>
#include <utility>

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

  // Called before the device waits for the printer to take a byte (a stalled
  // port, a full pipe): the screen is brought up to date before the wait.
  void setWaitHook(std::function<void()> hook) { waitHook_ = std::move(hook); }

 protected:
  void beforeWait() const {
    if (waitHook_) waitHook_();
  }

 private:
  std::function<void()> waitHook_;
};

}  // namespace palverin
