#pragma once
// Today's date from the host's clock, in local time.

#include "console/clock.h"

namespace palverin {

class SystemClock final : public Clock {
 public:
  [[nodiscard]] Date today() const override;
  [[nodiscard]] LocalTime now() const override;
};

}  // namespace palverin
