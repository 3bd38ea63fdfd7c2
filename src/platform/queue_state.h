#pragma once
// What a print queue's state says about printing to it now, in the printer's
// failure kinds. Pure, so the mapping is tested without a spooler.

#include <optional>
#include <string_view>

#include "common/failure.h"

namespace palverin {

struct QueueState {
  int printerState = 3;          // IPP printer-state: 3 idle, 4 processing, 5 stopped
  std::string_view reasons;      // printer-state-reasons, comma separated
  bool acceptingJobs = true;     // printer-is-accepting-jobs
};

// The failure that keeps a job from printing, or none when the queue can take it:
// media empty or needed -> OutOfPaper; stopped or off line -> DeviceTimeout;
// any other reason of severity error -> DeviceFault; refusing jobs -> DeviceUnavailable.
[[nodiscard]] std::optional<FailureKind> queueFailure(const QueueState& state);

// Whether a job made of these bytes would print nothing but paper movement
// (form feeds, CR, LF); such a job is not sent.
[[nodiscard]] bool onlyPaperMovement(std::string_view bytes);

}  // namespace palverin
