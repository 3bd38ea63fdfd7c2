/*
 * Checks sortText on strings in memory: a table of small cases, an index of 32,767 records, and
 * random inputs compared with a slow sort written straight from the definition of the order. That
 * slow sort takes its lines and weights from sortLines and collationTable and cannot reveal an
 * error in them, so the weights have a test of their own. Throughout, equal keys must keep their
 * input order, also when the sort is reversed.
 */
#include "command/sort_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/collation.h"

namespace palverin::command {
namespace {

struct SortCase {
  const char* what;
  std::string input;
  // Column, then reverse: {6, false} is /+6 and {1, true} is /R, while {} sorts whole lines
  // upwards.
  SortOptions options;
  std::string expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SortCase& c, std::ostream* out) { *out << c.what; }

class SortTextTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortTextTest, SortsAsTheFilterDid) {
  const SortCase& c = GetParam();
  EXPECT_EQ(sortText(c.input, c.options), c.expected) << c.what;
}

// In the accent case 0x82 weighs as E, so its line equals Et and stays ahead of it as in the
// input. In the short-line case 0000B has 5 characters, so from column 6 its key is as empty as
// that of 12. The literal after 0x1A is split because c is a hex digit and would otherwise join
// the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortTextTest,
    ::testing::Values(
        SortCase{"plain order", "b\r\nc\r\na\r\n", {}, "a\r\nb\r\nc\r\n"},
        SortCase{"letter case is folded, equal keys keep input order",
                 "b\r\nA2\r\na1\r\nB\r\n", {}, "a1\r\nA2\r\nb\r\nB\r\n"},
        SortCase{"lower and upper of one letter keep input order", "x\r\nX\r\n", {}, "x\r\nX\r\n"},
        SortCase{"accented letters collate as their base letter, stable among equals",
                 "\x82t\r\nEt\r\nD\r\nF\r\n", {}, "D\r\n\x82t\r\nEt\r\nF\r\n"},
        SortCase{"a bare byte beyond the table sorts by its value", "\xE2\r\n\x7F\r\nZ\r\n", {},
                 "Z\r\n\x7F\r\n\xE2\r\n"},
        SortCase{"the shorter of two keys equal over its length sorts first",
                 "AB\r\nA\r\nAB \r\n", {}, "A\r\nAB\r\nAB \r\n"},
        SortCase{"trailing blanks count", "A  \r\nA \r\nA!\r\n", {}, "A \r\nA  \r\nA!\r\n"},
        SortCase{"/+6 keys from column 6 and keeps ledger order among equal texts",
                 "00003SMITH\r\n00001JONES\r\n00002SMITH\r\n", {6, false},
                 "00001JONES\r\n00003SMITH\r\n00002SMITH\r\n"},
        SortCase{"/+n: a line shorter than n has the empty key and sorts first",
                 "0000B\r\n00001Z\r\n12\r\n00002A\r\n", {6, false},
                 "0000B\r\n12\r\n00002A\r\n00001Z\r\n"},
        SortCase{"/R reverses, equal keys still in input order", "a\r\nc\r\nb\r\nC\r\n",
                 {1, true}, "c\r\nC\r\nb\r\na\r\n"},
        SortCase{"only CR LF separates lines; a lone CR or LF stays in its line",
                 "b\rx\r\na\ny\r\n", {}, "a\ny\r\nb\rx\r\n"},
        SortCase{"0x1A ends the input", "b\r\na\r\n\x1A" "c\r\n", {}, "a\r\nb\r\n"},
        SortCase{"0x1A in mid-line ends that line", "b\r\nax\x1Ayz\r\n", {}, "ax\r\nb\r\n"},
        SortCase{"a last line without line end gets CR LF", "b\r\na", {}, "a\r\nb\r\n"},
        SortCase{"empty lines are lines", "b\r\n\r\n", {}, "\r\nb\r\n"},
        SortCase{"empty input gives empty output", "", {}, ""},
        SortCase{"only a mark gives empty output", "\x1A", {}, ""}));

TEST(CollationTest, FoldsTheListedBytesAndNothingElse) {
  struct Fold {
    char base;
    std::string bytes;
  };
  const std::vector<Fold> folds{
      {'C', "\x80\x87"},         {'U', "\x81\x96\x97\x9A\xA3"},
      {'E', "\x82\x88\x89\x8A\x90"}, {'A', "\x83\x84\x85\x86\x8E\x8F\x91\x92\xA0"},
      {'I', "\x8B\x8C\x8D\xA1"},  {'O', "\x93\x94\x95\x99\xA2"},
      {'Y', "\x98"},             {'N', "\xA4\xA5"},
      {'$', "\x9B\x9C\x9D\x9E\x9F"}, {'?', "\xA8"},
      {'!', "\xAD"},             {'"', "\xAE\xAF"},
      {'S', "\xE1"}};
  // Each byte starts with its own value as weight, then small letters and the listed bytes are
  // changed; a byte that the table folds without being listed here therefore fails as well.
  std::vector<int> expected(256);
  for (std::size_t byte = 0; byte < expected.size(); ++byte)
    expected[byte] = static_cast<int>(byte);
  for (std::size_t letter = 'a'; letter <= 'z'; ++letter)
    expected[letter] = static_cast<int>(letter - 'a' + 'A');
  // Without the cast, bytes from 0x80 up would be negative indexes where char is signed.
  for (const Fold& fold : folds)
    for (char byte : fold.bytes) expected[static_cast<unsigned char>(byte)] = fold.base;
  for (std::size_t byte = 0; byte < expected.size(); ++byte)
    EXPECT_EQ(collationTable()[byte], expected[byte]) << "byte " << byte;
}

TEST(SortTextTest, AFullIndexSortsWholeAndStable) {
  // 32,767 padded records, far beyond the old 64 KB limit; every 7th text repeats.
  std::string input;
  constexpr int kLines = 32767;
  // 32,767 is 7 times 4681, and 7919 shares no factor with 4681, so each text occurs exactly 7
  // times, 4681 lines apart.
  for (int i = 0; i < kLines; ++i) {
    // 5 digits, 40 padded characters, CR LF and the closing NUL fill the 48 bytes exactly.
    char record[48];
    std::snprintf(record, sizeof record, "%05d%-40s\r\n", i, ("TEXT" + std::to_string((i * 7919) % 4681)).c_str());
    input += record;
  }
  const std::string output = sortText(input, {6, false});
  ASSERT_EQ(output.size(), input.size());
  const std::vector<std::string_view> lines = sortLines(output);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLines));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Column 6 is offset 5. Plain comparison is enough here, since the texts hold only capitals,
    // digits and blanks, which weigh as themselves.
    const std::string_view previous = lines[i - 1].substr(5), current = lines[i].substr(5);
    ASSERT_LE(previous, current) << "line " << i;
    if (previous == current) {
      // The leading number records the input order, so it must rise among equal texts if the sort
      // is stable.
      ASSERT_LT(lines[i - 1].substr(0, 5), lines[i].substr(0, 5)) << "line " << i;
    }
  }
}

// Key order as the filter defines it, compared byte by byte: weights, then the
// shorter key first; equal keys in input order (a stable sort).
std::string sortedByDefinition(std::string_view input, SortOptions options) {
  std::vector<std::string_view> lines = sortLines(input);
  // Columns count from 1, so column must not be 0. A line that ends before the column skips the
  // loop and gets the empty key.
  auto key = [&](std::string_view line) {
    std::string weights;
    for (std::size_t i = options.column - 1; i < line.size(); ++i)
      weights.push_back(static_cast<char>(collationTable()[static_cast<unsigned char>(line[i])]));
    return weights;
  };
  // Reversing swaps the operands, not the finished list, so equal keys keep their input order.
  // std::string compares its characters as unsigned, which keeps weights above 127 in order.
  std::ranges::stable_sort(lines, [&](std::string_view a, std::string_view b) {
    return options.reverse ? key(b) < key(a) : key(a) < key(b);
  });
  std::string output;
  for (std::string_view line : lines) output.append(line).append("\r\n");
  return output;
}

// The alphabet's length is given as 8 so that its NUL does not end it. It holds no CR, LF or 0x1A,
// which would split a line or end the input.
TEST(SortText, AgreesWithTheDefinitionOnManyLinesOfFewDistinctBytes) {
  // Few distinct bytes, so that keys share long beginnings, differ only in
  // case or accent, hold NUL bytes, end inside one another and repeat; long
  // lines too, whose keys agree far beyond the first bytes.
  const std::string alphabet = std::string("aAb \0\x80\x87\xff", 8);
  // The fixed seed makes a failing round come back on the next run.
  std::mt19937 random(1234);
  for (int round = 0; round < 40; ++round) {
    std::string input;
    const int count = 1 + static_cast<int>(random() % 400);
    // About half of the rounds have this beginning of 30 letters, used by roughly a third of their
    // lines; even from column 6 it leaves 25 equal weights.
    const std::string common(random() % 2 ? 30 : 0, 'a');
    for (int i = 0; i < count; ++i) {
      std::string line = random() % 3 == 0 ? common : std::string();
      const std::size_t length = random() % 12;
      for (std::size_t k = 0; k < length; ++k) line.push_back(alphabet[random() % alphabet.size()]);
      input += line + "\r\n";
    }
    // Columns run from 1 to 6 while lines may have no bytes at all, so empty keys occur as well.
    const SortOptions options{1 + random() % 6, random() % 2 == 0};
    ASSERT_EQ(sortText(input, options), sortedByDefinition(input, options))
        << "round " << round << " column " << options.column << " reverse " << options.reverse;
  }
}

}  // namespace
}  // namespace palverin::command
