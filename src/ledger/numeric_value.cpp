// The numeric value of an entry text. The digits are gathered into an exact
// decimal (or hexadecimal) text and converted once, so that no digit is lost
// to rounding on the way and "1 2" reads as exactly 12.

#include "ledger/numeric_value.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>


namespace palverin {
namespace {

// Exponents are kept well inside int; anything this far out is past the
// double range either way.
constexpr long kExponentLimit = 1'000'000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }
bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool isSkippedAtStart(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isSkippedInside(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  [[nodiscard]] bool atEnd() const { return position_ >= text_.size(); }
  [[nodiscard]] char peek() const { return atEnd() ? '\0' : text_[position_]; }
  void advance() { ++position_; }
  // The next character of a decimal number, past the blanks it may hold.
  [[nodiscard]] char peekInside() {
    while (!atEnd() && isSkippedInside(text_[position_])) ++position_;
    return peek();
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

// Hexadecimal digits without leading zeros to a double; Overflow past its range.
Result<double> fromHexDigits(std::string_view digits) {
  const auto first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return 0.0;
  digits.remove_prefix(first);
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::hex);
  if (error == std::errc::result_out_of_range) return fail(FailureKind::Overflow);
  if (error != std::errc{} || end != digits.data() + digits.size())
    return fail(FailureKind::InternalError);
  return value;
}

// Octal digits regrouped into hexadecimal ones, three bits at a time.
std::string octalToHex(std::string_view octal) {
  std::string bits;
  for (char c : octal) {
    const int digit = c - '0';
    for (int bit = 2; bit >= 0; --bit) bits.push_back(((digit >> bit) & 1) != 0 ? '1' : '0');
  }
  bits.insert(0, (4 - bits.size() % 4) % 4, '0');
  std::string hex;
  for (std::size_t i = 0; i < bits.size(); i += 4) {
    int nibble = 0;
    for (std::size_t j = i; j < i + 4; ++j) nibble = nibble * 2 + (bits[j] - '0');
    hex.push_back("0123456789ABCDEF"[nibble]);
  }
  return hex;
}

// After "&": "H"/"h" hexadecimal, "O"/"o" octal, else octal from here on.
// Blanks end such a number like any other character that cannot continue it.
Result<double> readBasedNumber(Cursor& cursor) {
  const char letter = cursor.peek();
  const bool hex = letter == 'H' || letter == 'h';
  if (hex || letter == 'O' || letter == 'o') cursor.advance();
  std::string digits;
  while (!cursor.atEnd() && (hex ? isHexDigit(cursor.peek()) : isOctalDigit(cursor.peek()))) {
    digits.push_back(cursor.peek());
    cursor.advance();
  }
  return fromHexDigits(hex ? digits : octalToHex(digits));
}

// Digits of the exponent, saturated far beyond the double range.
long readExponent(Cursor& cursor) {
  bool negative = false;
  if (const char sign = cursor.peekInside(); sign == '+' || sign == '-') {
    negative = sign == '-';
    cursor.advance();
  }
  long exponent = 0;
  while (isDigit(cursor.peekInside())) {
    exponent = std::min(kExponentLimit, exponent * 10 + (cursor.peek() - '0'));
    cursor.advance();
  }
  return negative ? -exponent : exponent;
}

Result<double> readDecimalNumber(Cursor& cursor) {
  bool negative = false;
  if (const char sign = cursor.peekInside(); sign == '+' || sign == '-') {
    negative = sign == '-';
    cursor.advance();
  }
  // Significant digits, and how many of them stand after the decimal point.
  std::string digits;
  long fractionDigits = 0;
  bool seenPoint = false;
  for (char c = cursor.peekInside(); isDigit(c) || (c == '.' && !seenPoint);
       c = cursor.peekInside()) {
    cursor.advance();
    if (c == '.') {
      seenPoint = true;
      continue;
    }
    if (seenPoint) ++fractionDigits;
    // Leading zeros add nothing; after the point they still count in the scale.
    if (c != '0' || !digits.empty()) digits.push_back(c);
  }
  long exponent = 0;
  if (const char letter = cursor.peekInside();
      letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    cursor.advance();
    exponent = readExponent(cursor);
  }
  if (digits.empty()) return negative ? -0.0 : 0.0;

  const long scale = exponent - fractionDigits;
  std::string text = digits + "e" + std::to_string(scale);
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Out of range either way: the magnitude tells too large from too small.
    const long magnitude = static_cast<long>(digits.size()) + scale;
    if (magnitude > 0) return fail(FailureKind::Overflow);
    value = 0.0;
  } else if (error != std::errc{} || end != text.data() + text.size()) {
    return fail(FailureKind::InternalError);
  }
  return negative ? -value : value;
}

}  // namespace

Result<double> numericValue(std::string_view text) {
  Cursor cursor(text);
  while (!cursor.atEnd() && isSkippedAtStart(cursor.peek())) cursor.advance();
  if (cursor.peek() == '&') {
    cursor.advance();
    return readBasedNumber(cursor);
  }
  return readDecimalNumber(cursor);
}

}  // namespace palverin
