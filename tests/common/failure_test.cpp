/*
 * Checks the text given for failure numbers, both those with a message of their own and those that
 * fall back to one shared text.
 */
#include "common/failure.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace palverin {
namespace {

TEST(FailureMessage, KnownNumbersHaveTheirMessages) {
  struct Case {
    FailureKind kind;
    std::string_view message;
  };
  const Case cases[] = {
      {FailureKind::IllegalFunctionCall, "Illegal function call"},
      {FailureKind::DiskFull, "Disk full"},
      {FailureKind::PathFileAccessError, "Path/File access error"},
      {FailureKind::CommunicationBufferOverflow, "Communication-buffer overflow"},
      {FailureKind::DiskMediaError, "Disk-media error"},
  };
  for (const Case& c : cases) EXPECT_EQ(failureMessage(c.kind), c.message);
}

TEST(FailureMessage, NumbersWithoutAMessageAreUnprintable) {
  // 0xFF01 needs both bytes of the number, so the lookup must cope with values far past its last
  // message.
  for (std::uint16_t number :
       std::initializer_list<std::uint16_t>{0, 1, 3, 56, 60, 77, 255, 0xFF01})
    EXPECT_EQ(failureMessage(static_cast<FailureKind>(number)), "Unprintable error") << number;
  // 56 has no message while the higher 61 has one: the numbers have gaps, so comparing with the
  // highest is not enough.
  EXPECT_FALSE(hasMessage(56));
  EXPECT_TRUE(hasMessage(61));
}

}  // namespace
}  // namespace palverin
