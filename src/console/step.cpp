#include "console/step.h"

#include <utility>

#include "console/key_source.h"

namespace palverin {

std::optional<int> lineNumberOf(Step step) {
  if (step < Step::Listing160) return std::nullopt;
  if (step >= Step::Listing290) return 290;
  const int offset = std::to_underlying(step) - std::to_underlying(Step::Listing160);
  return 160 + 10 * offset;
}

std::uint16_t offsetOf(Step step) {
  // Spread the steps over a plausible code range, in program order.
  return static_cast<std::uint16_t>(0x0040 + 0x2B * std::to_underlying(step));
}

Result<void> StepTrail::enter(Step step) {
  current_ = step;
  if (keys_->breakPending()) return fail(FailureKind::BreakRequested);
  return {};
}

}  // namespace palverin
