#include "console/console_texts.h"

#include <algorithm>

namespace palverin {
namespace {

// `value` as exactly `width` decimal digits, leading zeros kept; digits above
// the width are dropped so that the date text always keeps its 10 characters.
std::string fixedDigits(int value, int width) {
  std::string digits(static_cast<std::size_t>(width), '0');
  unsigned magnitude = static_cast<unsigned>(std::max(value, 0));
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, magnitude /= 10)
    *it = static_cast<char>('0' + magnitude % 10);
  return digits;
}

}  // namespace

std::string numberText(std::int32_t value) {
  // Widened so that the magnitude of the smallest value fits.
  std::int64_t magnitude = value < 0 ? -std::int64_t{value} : std::int64_t{value};
  std::string digits;
  do {
    digits.push_back(static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  std::reverse(digits.begin(), digits.end());
  return (value < 0 ? "-" : " ") + digits + " ";
}

std::string dateTextOf(Date date) {
  return fixedDigits(date.month, 2) + "-" + fixedDigits(date.day, 2) + "-" +
         fixedDigits(date.year, 4);
}

std::string isoTimeText(const LocalTime& time) {
  const int offset = time.utcOffsetMinutes < 0 ? -time.utcOffsetMinutes : time.utcOffsetMinutes;
  return fixedDigits(time.date.year, 4) + "-" + fixedDigits(time.date.month, 2) + "-" +
         fixedDigits(time.date.day, 2) + "T" + fixedDigits(time.hour, 2) + ":" + fixedDigits(time.minute, 2) +
         ":" + fixedDigits(time.second, 2) + (time.utcOffsetMinutes < 0 ? "-" : "+") +
         fixedDigits(offset / 60, 2) + ":" + fixedDigits(offset % 60, 2);
}

}  // namespace palverin
