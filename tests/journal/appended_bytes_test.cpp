// The APPENDED record's sum taken from the base's writes as they pass: the
// same as reading the bytes back, or nothing when the writes do not say.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "journal/checksum.h"
#include "journal/pass_journal.h"

namespace palverin {
namespace {

struct Write {
  std::uint64_t offset;
  std::string bytes;
};

std::optional<RangeSum> sumOfWrites(std::uint64_t from, const std::vector<Write>& writes,
                                    std::uint64_t length) {
  AppendedBytes seen;
  seen.restartAt(from);
  for (const Write& w : writes) seen.written(w.offset, std::span(w.bytes.data(), w.bytes.size()));
  return seen.sumUpTo(length);
}

TEST(AppendedBytes, SumsTheBytesPastTheStartAsAReadBackWould) {
  // Written from offset 4 on; summed from 6: the first block straddles the
  // start, and a CR LF pair is split between two blocks.
  const std::vector<Write> writes = {{4, "xxAB\r\nC\r"}, {12, "\nD\r\n"}, {16, "\r\r\n"}};
  const std::optional<RangeSum> sum = sumOfWrites(6, writes, 19);
  ASSERT_TRUE(sum.has_value());
  EXPECT_EQ(sum->checksum, checksumOf("AB\r\nC\r\nD\r\n\r\r\n"));
  EXPECT_EQ(sum->lines, 4U);
  EXPECT_EQ(sum->length, 13U);

  // Nothing written past the start: an empty range.
  const std::optional<RangeSum> none = sumOfWrites(6, {{4, "xx"}}, 6);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->checksum, checksumOf(""));
  EXPECT_EQ(none->length, 0U);
}

TEST(AppendedBytes, GivesNothingWhenTheWritesDoNotAccountForTheFile) {
  const struct {
    const char* name;
    std::vector<Write> writes;
    std::uint64_t length;
  } cases[] = {
      {"a gap", {{6, "AB"}, {9, "C"}}, 10},
      {"a block written again", {{6, "AB"}, {6, "AB"}}, 8},
      {"a block written again across the start", {{6, "AB"}, {4, "zzzz"}}, 8},
      {"the file longer than the writes", {{6, "AB"}}, 9},
      {"the file shorter than the writes", {{6, "AB"}}, 7},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(sumOfWrites(6, c.writes, c.length).has_value()) << c.name;
}

TEST(AppendedBytes, ARestartForgetsWhatWasSeen) {
  AppendedBytes seen;
  seen.restartAt(0);
  const std::string first = "ONE\r\n";
  const std::string second = "TWO\r\n";
  seen.written(0, std::span(first.data(), first.size()));
  seen.restartAt(5);
  seen.written(5, std::span(second.data(), second.size()));
  const std::optional<RangeSum> sum = seen.sumUpTo(10);
  ASSERT_TRUE(sum.has_value());
  EXPECT_EQ(sum->checksum, checksumOf(second));
  EXPECT_EQ(sum->lines, 1U);
}

}  // namespace
}  // namespace palverin
