#pragma once
// The first parallel printer as a raw byte stream.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "common/failure.h"
#include "common/failure_note.h"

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
  // Called again and again while the device waits (a stalled port, a full
  // pipe, a spooler that does not answer): reads the keys typed meanwhile, so
  // that a break key ends the wait.
  void setLookHook(std::function<void()> hook) { lookHook_ = std::move(hook); }
  // Where the device tells what each failure concerned and why.
  void setNotes(FailureNotes& notes) { notes_ = &notes; }
  // What is printed, in code page 437 bytes: a device that keeps documents
  // (a PDF, a spooler's job) names them so.
  void setTitle(std::string title) { title_ = std::move(title); }

 protected:
  void beforeWait() const {
    if (waitHook_) waitHook_();
  }
  void lookAtKeys() const {
    if (lookHook_) lookHook_();
  }
  [[nodiscard]] const std::string& title() const { return title_; }
  // The failure, noted against the printer's name.
  [[nodiscard]] std::unexpected<FailureKind> noted(FailureKind kind, const std::string& what,
                                                   std::string why) const {
    if (notes_ != nullptr) notes_->note(kind, what, std::move(why));
    return fail(kind);
  }

 private:
  std::function<void()> waitHook_;
  std::function<void()> lookHook_;
  FailureNotes* notes_ = nullptr;
  std::string title_;
};

}  // namespace palverin
