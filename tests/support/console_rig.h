#pragma once
// The console most tests start from: scripted keys, a capturing renderer, a
// fixed clock, and the step trail reading the same keys.

#include <cstddef>
#include <string>

#include "console/clock.h"
#include "console/console.h"
#include "console/step.h"
#include "support/capture_renderer.h"
#include "support/fixed_clock.h"
#include "support/scripted_keys.h"

namespace palverin::testing {

// The console over a key source of the test's choosing. Not copyable: the
// console keeps references to the members beside it.
template <typename Keys>
struct ConsoleOn {
  ConsoleOn() = default;
  explicit ConsoleOn(Date today) : clock(today) {}
  ConsoleOn(const ConsoleOn&) = delete;
  ConsoleOn& operator=(const ConsoleOn&) = delete;

  Keys keys;
  CaptureRenderer renderer;
  FixedClock clock;
  Console console{keys, renderer, clock};
};

struct ConsoleRig : ConsoleOn<ScriptedKeys> {
  using ConsoleOn::ConsoleOn;

  StepTrail steps{keys};
};

inline std::string repeat(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

}  // namespace palverin::testing
