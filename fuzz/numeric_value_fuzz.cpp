// The numeric value reader against the C library: a plain decimal number
// reads as strtod reads it, a "&H" or "&O" one as strtoull (or strtod's hex
// form, past 64 bits) reads its digits; blanks inside a decimal number and
// "D" for "E" change nothing.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "ledger/numeric_value.h"

namespace palverin::fuzzing {
namespace {

std::string digits(FuzzedDataProvider& input, std::string_view alphabet, std::size_t most) {
  std::string text;
  const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, most);
  for (std::size_t i = 0; i < count && input.remaining_bytes() > 0; ++i)
    text.push_back(alphabet[input.ConsumeIntegralInRange<std::size_t>(0, alphabet.size() - 1)]);
  return text;
}

// What the reader must give for `text`, as the C library reads it.
void expectSame(const Result<double>& value, double expected, bool overflow, std::string_view property) {
  if (overflow) {
    check(!value && value.error() == FailureKind::Overflow, property);
    return;
  }
  check(value.has_value(), property);
  check(std::bit_cast<std::uint64_t>(*value) == std::bit_cast<std::uint64_t>(expected), property);
}

void decimalForm(FuzzedDataProvider& input) {
  std::string text;
  const int sign = input.ConsumeIntegralInRange(0, 2);
  if (sign == 1) text += '-';
  if (sign == 2) text += '+';
  std::string mantissa = digits(input, "0123456789", 40);
  if (input.ConsumeBool()) mantissa += "." + digits(input, "0123456789", 40);
  if (mantissa.find_first_of("0123456789") == std::string::npos) mantissa += '0';
  text += mantissa;
  if (input.ConsumeBool()) {
    text += input.ConsumeBool() ? 'E' : 'e';
    const int exponentSign = input.ConsumeIntegralInRange(0, 2);
    if (exponentSign == 1) text += '-';
    if (exponentSign == 2) text += '+';
    text += std::to_string(input.ConsumeIntegralInRange(0, 400));
  }

  errno = 0;
  const double expected = std::strtod(text.c_str(), nullptr);
  const bool overflow = errno == ERANGE && std::isinf(expected);
  expectSame(numericValue(text), expected, overflow, "a decimal number reads as strtod reads it");

  std::string spaced;
  for (char c : text) {
    spaced += c;
    if (input.ConsumeBool()) spaced += input.ConsumeBool() ? ' ' : '\t';
  }
  expectSame(numericValue(" " + spaced), expected, overflow, "blanks inside a number change nothing");

  std::string withD = text;
  for (char& c : withD)
    if (c == 'E' || c == 'e') c = c == 'E' ? 'D' : 'd';
  expectSame(numericValue(withD), expected, overflow, "D is read as E");
}

void basedForm(FuzzedDataProvider& input) {
  const bool hex = input.ConsumeBool();
  const std::string body = hex ? digits(input, "0123456789ABCDEFabcdef", 40) : digits(input, "01234567", 40);
  std::string text = "&";
  text += hex ? (input.ConsumeBool() ? "H" : "h") : (input.ConsumeBool() ? "O" : "");
  text += body;
  if (input.ConsumeBool()) text += " 1";  // a blank ends such a number

  double expected = 0.0;
  const std::size_t significant = body.size() - std::min(body.size(), body.find_first_not_of('0'));
  if (significant <= (hex ? 16u : 21u)) {
    errno = 0;
    const unsigned long long whole = std::strtoull(body.c_str(), nullptr, hex ? 16 : 8);
    check(errno == 0, "the digits fit in 64 bits");
    expected = static_cast<double>(whole);
  } else if (hex) {
    expected = std::strtod(("0x" + body).c_str(), nullptr);
  } else {
    return;  // past 64 bits the C library has no octal reader to compare with
  }
  expectSame(numericValue(text), expected, false, "a &H or &O number reads as strtoull reads its digits");
}

}  // namespace
}  // namespace palverin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace palverin::fuzzing;
  // Any text at all: no crash, and a value or Overflow (never another failure).
  const auto any = palverin::numericValue(std::string_view(reinterpret_cast<const char*>(data), size));
  check(any || any.error() == palverin::FailureKind::Overflow, "only Overflow fails");

  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool())
    decimalForm(input);
  else
    basedForm(input);
  return 0;
}
