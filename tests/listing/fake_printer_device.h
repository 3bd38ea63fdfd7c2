#pragma once
// A printer for tests: records every byte it accepts, counts openings and
// closings, and can refuse the opening or one chosen byte.

#include <cstddef>
#include <optional>
#include <string>

#include "listing/printer_device.h"

namespace palverin::testing {

class FakePrinterDevice final : public PrinterDevice {
 public:
  Result<void> open() override {
    if (openFailure_) return fail(*openFailure_);
    if (isOpen_) return fail(FailureKind::InternalError);  // opened twice without a close
    isOpen_ = true;
    ++opens_;
    return {};
  }
  Result<void> send(std::uint8_t byte) override {
    if (!isOpen_) return fail(FailureKind::InternalError);
    const std::size_t index = sendCalls_++;
    if (failAt_ && *failAt_ == index) return fail(failKind_);
    sent_.push_back(static_cast<char>(byte));
    return {};
  }
  Result<void> close() override {
    isOpen_ = false;
    ++closes_;
    return {};
  }

  void refuseOpening(FailureKind kind) { openFailure_ = kind; }
  void allowOpening() { openFailure_.reset(); }
  // The send call with this index (0 for the first) fails; the byte is lost.
  void failAtByte(std::size_t index, FailureKind kind) {
    failAt_ = index;
    failKind_ = kind;
  }

  [[nodiscard]] const std::string& sent() const { return sent_; }
  using PrinterDevice::title;
  [[nodiscard]] bool isOpen() const { return isOpen_; }
  [[nodiscard]] int opens() const { return opens_; }
  [[nodiscard]] int closes() const { return closes_; }

 private:
  std::string sent_;
  bool isOpen_ = false;
  int opens_ = 0;
  int closes_ = 0;
  std::optional<FailureKind> openFailure_;
  std::optional<std::size_t> failAt_;
  FailureKind failKind_ = FailureKind::DeviceIoError;
  std::size_t sendCalls_ = 0;
};

}  // namespace palverin::testing
