#pragma once
// The forms in which the console shows numbers and dates.

#include <cstdint>
#include <string>

#include "console/clock.h"

namespace palverin {

// A blank or "-", the digits of the magnitude, one blank: 1234 gives " 1234 ".
[[nodiscard]] std::string numberText(std::int32_t value);

// MM-DD-YYYY with leading zeros: 03-07-1994.
[[nodiscard]] std::string dateTextOf(Date date);

// ISO 8601 local date and time with its offset from UTC: 1994-03-07T14:05:09+01:00.
[[nodiscard]] std::string isoTimeText(const LocalTime& time);

}  // namespace palverin
