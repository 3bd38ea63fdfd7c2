/*
 * Reads the host's clock and breaks it into local date and time fields, or returns a
 * default-constructed value when the conversion fails.
 */
#include "platform/system_clock.h"

#include <ctime>

namespace palverin {

Date SystemClock::today() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return Date{};
  // tm counts years from 1900 and months from 0, so 124 and 0 become January 2024.
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

LocalTime SystemClock::now() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return LocalTime{};
  // A leap second shows as :59, as ISO 8601 readers do not all take :60.
  return LocalTime{.date = Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                   .hour = local.tm_hour,
                   .minute = local.tm_min,
                   .second = local.tm_sec > 59 ? 59 : local.tm_sec,
                   .utcOffsetMinutes = static_cast<int>(local.tm_gmtoff / 60)};
}

}  // namespace palverin
