/*
 * Answers each today() call with the date held since construction, whatever the real date.
 */
#pragma once

#include "console/clock.h"

namespace palverin::testing {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(Date date = {1994, 3, 7}) : date_(date) {}
  Date today() const override { return date_; }

 private:
  Date date_;
};

}  // namespace palverin::testing
