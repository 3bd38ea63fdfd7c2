/*
 * Checks that escapedBytes leaves printable ASCII alone and writes control bytes, DEL and high
 * bytes as \x with two lower-case hex digits.
 */
#include "common/escaped_text.h"

#include <gtest/gtest.h>

namespace palverin {
namespace {

TEST(EscapedBytes, ControlBytesAndHighBytesBecomeHex) {
  // The text with a NUL gives its length, 3, because a view made from the bare literal would end
  // after the A.
  const std::pair<std::string_view, std::string_view> kCases[] = {
      {"00123 C:\\LEDGERS\\", "00123 C:\\LEDGERS\\"},  // printable ASCII, backslash included, as it is
      {"\x1b[2J\a", "\\x1b[2J\\x07"},
      {std::string_view("A\0B", 3), "A\\x00B"},
      {"\t\r\n\x7f", "\\x09\\x0d\\x0a\\x7f"},
      {"\xc3\xa9\xff", "\\xc3\\xa9\\xff"},
  };
  for (const auto& [bytes, shown] : kCases) EXPECT_EQ(escapedBytes(bytes), shown) << shown;
}

}  // namespace
}  // namespace palverin
