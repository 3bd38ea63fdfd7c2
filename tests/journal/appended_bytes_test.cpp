// The APPENDED record's sum taken from the base's writes as they pass: the
// same as reading the bytes back, or nothing when the writes do not say.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "journal/checksum.h"
#include "journal/file_probe.h"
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

// Blocks are looked at many bytes at a time: a CR LF pair counts wherever it
// stands, across a step's edge or a block's, and nothing else does.
TEST(AppendedBytes, CountsEveryCrLfPairWhereverTheBlocksSplitThem) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += "x\r\n\r\r\n\n\rLF"[(i * 7 + i / 5) % 10];
  std::uint64_t pairs = 0;
  for (std::size_t i = 1; i < bytes.size(); ++i) pairs += bytes[i - 1] == '\r' && bytes[i] == '\n';
  for (std::size_t split : {0U, 1U, 15U, 16U, 17U, 31U, 32U, 100U, 299U, 300U}) {
    for (std::size_t shift = 0; shift < 16; ++shift) {
      SCOPED_TRACE(::testing::Message() << "split " << split << " shift " << shift);
      const std::string_view all = std::string_view(bytes).substr(shift);
      const std::size_t cut = std::min(split, all.size());
      std::uint64_t want = 0;
      for (std::size_t i = 1; i < all.size(); ++i) want += all[i - 1] == '\r' && all[i] == '\n';
      bool afterCr = false;
      std::uint64_t lines = countLines(all.substr(0, cut), afterCr);
      lines += countLines(all.substr(cut), afterCr);
      EXPECT_EQ(lines, want);
      EXPECT_EQ(afterCr, all.back() == '\r');
    }
  }
  EXPECT_GT(pairs, 10U);  // the bytes hold pairs to count at all

  // A pair in the same place of thousands of steps in a row.
  bool afterCr = false;
  std::string crLfs;
  for (int i = 0; i < 5000; ++i) crLfs += "\r\n";
  EXPECT_EQ(countLines(crLfs, afterCr), 5000U);
  EXPECT_FALSE(afterCr);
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

// The head (the old bytes from where writing starts to the old end) with the
// writes laid over it: what reading the base back there would give, whether
// the first write covers it whole or in part, or nothing once the writes
// stop following each other.
TEST(AppendedBytes, KeepsTheHeadAsTheBaseHoldsItAfterTheWrites) {
  const std::string base = "BASE\r\n\x1A" "OLD TAIL";  // writing starts at the mark, offset 6
  const struct {
    const char* name;
    std::vector<Write> writes;
    bool known;
  } cases[] = {
      {"nothing written", {}, true},
      {"a short first write", {{6, "AB"}}, true},
      {"two writes into the head", {{6, "AB\r\n"}, {10, "CD"}}, true},
      {"past the old end", {{6, "0123456789ABCDEF"}, {22, "\r\n"}}, true},
      {"a write placed again", {{6, "AB"}, {6, "AB"}}, false},
  };
  for (const auto& c : cases) {
    AppendedBytes seen;
    seen.keepHead(6, base.substr(6));
    seen.restartAt(base.size());
    std::string file = base;
    for (const Write& w : c.writes) {
      seen.written(w.offset, std::span(w.bytes.data(), w.bytes.size()));
      if (file.size() < w.offset + w.bytes.size()) file.resize(w.offset + w.bytes.size());
      file.replace(w.offset, w.bytes.size(), w.bytes);
    }
    const std::optional<AppendedBytes::Head> head = seen.head();
    ASSERT_EQ(head.has_value(), c.known) << c.name;
    if (!head) continue;
    EXPECT_EQ(head->bytes, file.substr(6, base.size() - 6)) << c.name;
    EXPECT_EQ(head->fileLength, file.size()) << c.name;
  }
}

}  // namespace
}  // namespace palverin
