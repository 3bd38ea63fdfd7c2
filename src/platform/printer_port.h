#pragma once
// The printer on the host: a parallel-port device, a plain file (appended to)
// or a named pipe, named by the environment variable PALVERIN_PRINTER.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "common/failure.h"
#include "listing/printer_device.h"

namespace palverin {

inline constexpr const char* kDefaultPrinterPath = "/dev/lp0";

// The printer's host path for the value of PALVERIN_PRINTER (null or empty: the first port).
[[nodiscard]] std::string printerPathFor(const char* environmentValue);

// The failure for a write error on the printer, given the port's status byte
// when the target has one.
[[nodiscard]] FailureKind printerFailure(int error, std::optional<std::uint8_t> status);

class PrinterPort final : public PrinterDevice {
 public:
  // How long a printer may refuse bytes before the send gives up with DeviceTimeout.
  static constexpr std::chrono::milliseconds kStallLimit{10'000};

  explicit PrinterPort(std::string path, std::chrono::milliseconds stallLimit = kStallLimit);
  ~PrinterPort() override;
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  [[nodiscard]] Result<void> open() override;
  [[nodiscard]] Result<void> send(std::uint8_t byte) override;
  [[nodiscard]] Result<void> close() override;

 private:
  enum class Target { File, Device, Pipe };

  // A file where the missing path leads, unless that is among the device nodes.
  [[nodiscard]] Result<void> create();
  [[nodiscard]] std::string openingFailure(int error) const;
  [[nodiscard]] long writeOne(std::uint8_t byte) const;
  [[nodiscard]] std::optional<std::uint8_t> status() const;
  void waitForRoom(std::chrono::milliseconds limit) const;

  std::string path_;
  std::chrono::milliseconds stallLimit_;
  int fd_ = -1;
  Target target_ = Target::File;
};

}  // namespace palverin
