/*
 * Turns a print queue's state into the one failure to report, or none. queueFailure splits the
 * comma-separated reasons, maps each through the rule table and keeps the best ranked; the printer
 * state and the accepting flag count only when no reason gave a failure. Nothing is kept between
 * calls.
 */
#include "platform/queue_state.h"

#include <algorithm>
#include <array>

namespace palverin {

namespace {

constexpr int kStopped = 5;

struct ReasonRule {
  std::string_view prefix;
  FailureKind failure;
  bool evenAsWarning;  // the spooler reports an off-line printer as "offline-report"
};

// First match wins; a keyword may carry a severity suffix (-error, -warning, -report).
constexpr std::array kReasonRules{
    ReasonRule{"media-empty", FailureKind::OutOfPaper, false},
    ReasonRule{"media-needed", FailureKind::OutOfPaper, false},
    ReasonRule{"offline", FailureKind::DeviceTimeout, true},
    ReasonRule{"paused", FailureKind::DeviceTimeout, true},
};

bool isWarningOrReport(std::string_view reason) {
  return reason.ends_with("-warning") || reason.ends_with("-report");
}

// A rule whose prefix fits but which turns a warning down does not end the search:
// "media-empty-warning" passes every rule, lacks "-error" and gives none, while "offline-report"
// gives DeviceTimeout.
std::optional<FailureKind> reasonFailure(std::string_view reason) {
  for (const auto& rule : kReasonRules) {
    if (!reason.starts_with(rule.prefix)) continue;
    if (rule.evenAsWarning || !isWarningOrReport(reason)) return rule.failure;
  }
  if (reason.ends_with("-error")) return FailureKind::DeviceFault;
  return std::nullopt;
}

template <typename Visit>
void forEachReason(std::string_view reasons, Visit visit) {
  while (!reasons.empty()) {
    const auto comma = reasons.find(',');
    // For the last reason `comma` is npos, so substr takes all that is left.
    visit(reasons.substr(0, comma));
    if (comma == std::string_view::npos) break;
    reasons.remove_prefix(comma + 1);
  }
}

// Lower numbers are the more telling failures: paper, then readiness, then faults.
int rank(FailureKind failure) {
  switch (failure) {
    case FailureKind::OutOfPaper: return 0;
    case FailureKind::DeviceTimeout: return 1;
    default: return 2;
  }
}

}  // namespace

std::optional<FailureKind> queueFailure(const QueueState& state) {
  std::optional<FailureKind> found;
  forEachReason(state.reasons, [&](std::string_view reason) {
    const auto failure = reasonFailure(reason);
    // With "toner-low-error,media-empty" the first reason gives DeviceFault (rank 2), which
    // OutOfPaper (rank 0) then replaces.
    if (failure && (!found || rank(*failure) < rank(*found))) found = failure;
  });
  if (found) return found;
  if (state.printerState == kStopped) return FailureKind::DeviceTimeout;
  if (!state.acceptingJobs) return FailureKind::DeviceUnavailable;
  return std::nullopt;
}

bool onlyPaperMovement(std::string_view bytes) {
  // No bytes at all also count as paper movement only, since all_of is true for an empty range.
  return std::ranges::all_of(bytes, [](char c) { return c == '\f' || c == '\r' || c == '\n'; });
}

}  // namespace palverin
