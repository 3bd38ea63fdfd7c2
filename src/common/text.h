#pragma once
// Building message lines and file names from texts and numbers.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace palverin {

inline void appendText(std::string& text, std::string_view part) { text += part; }
inline void appendText(std::string& text, char part) { text += part; }
template <std::integral Number>
  requires(!std::same_as<Number, char> && !std::same_as<Number, bool>)
void appendText(std::string& text, Number part) {
  text += std::to_string(part);
}

template <class... Parts>
[[nodiscard]] std::string concat(const Parts&... parts) {
  std::string text;
  (appendText(text, parts), ...);
  return text;
}

// "1 line", "2 lines": the count and the word for it.
[[nodiscard]] inline std::string plural(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The number in at least `width` digits, with leading zeros.
[[nodiscard]] inline std::string zeroPadded(std::uint64_t number, std::size_t width) {
  std::string digits = std::to_string(number);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace palverin
