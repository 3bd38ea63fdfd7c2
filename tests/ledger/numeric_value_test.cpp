#include "ledger/numeric_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace palverin {
namespace {

struct ValueCase {
  std::string text;
  double value;
};

TEST(NumericValue, ReadsEveryForm) {
  const ValueCase cases[] = {
      // no digits at all
      {"", 0}, {"-", 0}, {"+", 0}, {".", 0}, {"ABC", 0}, {"E5", 0}, {"&", 0}, {"&H", 0},
      {"&O", 0}, {"&HG", 0}, {"&8", 0},
      // zeros
      {"0", 0}, {"000", 0}, {"0.0", 0}, {"-0", 0}, {"&H0", 0}, {"&O0", 0}, {"0E999", 0},
      // decimal
      {"1", 1}, {"123", 123}, {"-5", -5}, {"+.5", 0.5}, {"0.5", 0.5}, {".05", 0.05},
      {"1.5", 1.5}, {"007", 7}, {"1.2.3", 1.2},
      // leading blanks, tabs and line feeds; blanks and line ends inside
      {" 12", 12}, {"\t\n 12", 12}, {"1 2", 12}, {"1\t2\r3\n4", 1234}, {"- 5", -5},
      {"1 . 5", 1.5}, {"1 E 2", 100},
      // the first character that cannot continue ends the number
      {"12ABC", 12}, {"12-3", 12}, {"+-5", 0}, {"12E", 12}, {"12E+", 12}, {"12DAY", 12},
      {"3,5", 3},
      // exponents
      {"1E5", 1e5}, {"1e5", 1e5}, {"1D3", 1e3}, {"1d3", 1e3}, {"1E+2", 100}, {"1E-2", 0.01},
      {"2.5E-1", 0.25}, {"1e-999", 0}, {"-1E-400", 0}, {"1.7976931348623157E308", 1.7976931348623157e308},
      // hexadecimal and octal
      {"&H10", 16}, {"&h1f", 31}, {"&HFFFF", 65535}, {"&HFFFFFFFF", 4294967295.0},
      {"&O17", 15}, {"&o17", 15}, {"&777", 511}, {"&17", 15}, {"&H1 0", 1}, {"&O19", 1},
      {"&H-1", 0}, {" &H10", 16},
  };
  for (const ValueCase& c : cases) {
    const Result<double> value = numericValue(c.text);
    ASSERT_TRUE(value) << "\"" << c.text << "\" failed";
    EXPECT_EQ(*value, c.value) << "\"" << c.text << "\"";
  }
}

TEST(NumericValue, AnExactDecimalIsConvertedOnceWithoutRounding) {
  // Gathered digit by digit in a double, these would pick up rounding errors.
  EXPECT_EQ(*numericValue("0.1"), 0.1);
  EXPECT_EQ(*numericValue("9007199254740993"), 9007199254740993.0);
  EXPECT_EQ(*numericValue("1 2 3 4 5 6 7 8 9 . 1 2 3"), 123456789.123);
  EXPECT_EQ(*numericValue("123456789012345678901234567890"), 1.2345678901234568e29);
  EXPECT_EQ(*numericValue("&HFFFFFFFFFFFFFFFF"), 18446744073709551616.0);
  EXPECT_EQ(*numericValue("&1777777777777777777777"), 18446744073709551615.0);
}

TEST(NumericValue, PastTheDoubleRangeIsOverflow) {
  const std::string hugeHex = "&H1" + std::string(256, '0');
  const std::string hugeOctal = "&1" + std::string(342, '0');
  const std::string cases[] = {"1E999",  "-1E999", "1E309", "1.8E308", "1D400",
                               "9E99999999999999999999", hugeHex, hugeOctal};
  for (const std::string& text : cases) {
    const Result<double> value = numericValue(text);
    ASSERT_FALSE(value) << text << " read as " << *value;
    EXPECT_EQ(value.error(), FailureKind::Overflow) << text;
  }
}

TEST(NumericValue, TheLargestHexadecimalAndOctalNumbersStillFit) {
  const Result<double> hex = numericValue("&HFFFFFFFFFFFFF8" + std::string(242, '0'));
  ASSERT_TRUE(hex);
  EXPECT_EQ(*hex, std::numeric_limits<double>::max());
  // One bit more rounds past the largest double.
  EXPECT_EQ(numericValue("&H" + std::string(256, 'F')).error(), FailureKind::Overflow);
  const Result<double> octal = numericValue("&1" + std::string(341, '0'));
  ASSERT_TRUE(octal);
  EXPECT_EQ(*octal, std::ldexp(1.0, 1023));
}

TEST(NumericValue, ACarriageReturnAtTheStartIsNoBlankBeforeAnAmpersand) {
  // Only blanks, tabs and line feeds lead the text; a CR already belongs to a
  // decimal number, which cannot go on with "&".
  EXPECT_EQ(*numericValue("\r&H10"), 0);
  EXPECT_EQ(*numericValue("\n&H10"), 16);
  EXPECT_EQ(*numericValue("\r12"), 12);
}

}  // namespace
}  // namespace palverin
