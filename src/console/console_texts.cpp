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

}  // namespace palverin
