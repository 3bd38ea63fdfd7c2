// LEDGER.NDX opened as fixed records: counted, checked for alignment and
// bounded in size, in the one scan that also finds the records a pass asks for.

#include "ledger/ledger_index.h"

#include <gtest/gtest.h>

#include <string>

#include "support/index_records.h"
#include "support/ledger_dir.h"

namespace palverin {
namespace {

using testing::record;

class LedgerIndexTest : public ::testing::Test {
 protected:
  testing::LedgerDir dir;
};

TEST_F(LedgerIndexTest, CountsRecordsRoundedToTheNearestWhole) {
  const std::string r = record("00001", "A");
  struct Case {
    std::string bytes;
    std::int16_t count;
  };
  // Fragments are the start of a record, as a shortened index ends.
  auto part = [&](std::size_t length) { return r.substr(0, length); };
  const Case cases[] = {
      {"", 0},           {part(23), 0},     {part(24), 1},     {r, 1},
      {r + r, 2},        {r + part(23), 1}, {r + part(24), 2}, {r + part(46), 2},
  };
  for (const Case& c : cases) {
    testing::LedgerDir fresh;
    fresh.write("LEDGER.NDX", c.bytes);
    const Result<LedgerIndex> index = openLedgerIndex(fresh.files(), "");
    ASSERT_TRUE(index) << c.bytes.size() << " bytes";
    EXPECT_EQ(index->recordCount, c.count) << c.bytes.size() << " bytes";
  }
}

TEST_F(LedgerIndexTest, AnIndexOfShiftedRecordsIsRefusedAndNotLeftOpen) {
  // A line of 46 characters kept by preparation shifts every record after it.
  const std::string longLine = "00456" + std::string(41, 'L') + "\r\n";
  for (const std::string& bytes :
       {record("00123", "A") + longLine + record("00789", "B"), longLine,
        std::string(47, 'x')}) {
    testing::LedgerDir fresh;
    fresh.write("LEDGER.NDX", bytes);
    const Result<LedgerIndex> index = openLedgerIndex(fresh.files(), "");
    ASSERT_FALSE(index) << bytes.size() << " bytes";
    EXPECT_EQ(index.error(), FailureKind::BadRecordLength);
    // Not open any more: a writing opening is not refused on its account.
    const Result<TextFile> writer = fresh.files().openForAppending("LEDGER.NDX");
    EXPECT_TRUE(writer);
    ASSERT_TRUE(fresh.files().closeAllFiles());
    EXPECT_EQ(fresh.read("LEDGER.NDX"), bytes);
  }
}

TEST_F(LedgerIndexTest, OnlyATrulyMisalignedIndexIsRefused) {
  const std::string a = record("00123", "A");
  const std::string text45 = "00999" + std::string(40, 'Z');
  struct Case {
    std::string name;
    std::string bytes;
    bool refused;
  };
  const Case cases[] = {
      {"NUL NUL ends the last record", a + text45 + std::string(2, '\0'), false},
      {"NUL NUL ends a record inside", text45 + std::string(2, '\0') + a, false},
      {"CR and the end", a + text45 + "\r", false},
      {"45 characters and the end", a + text45, false},
      {"LF alone ends a record", a + text45 + "\n\n", true},
      {"CR NUL inside", text45 + "\r" + std::string(1, '\0') + a, true},
      {"a short line inside", "00456SHORT\r\n" + a + a, true},
      // Only the record's last two bytes tell: a CR or LF before them is a
      // character of the text, and a fragment ends in the NUL that completes it.
      {"a short last line in a fragment", a + "00456" + std::string(20, 'S') + "\r\n", false},
      {"a line end in the fragment's field", a + "00456SHORT\r\n" + std::string(20, 'S'), false},
      {"LF inside a text", "00456AB\nCD" + std::string(35, 'T') + "\r\n" + a, false},
      {"LF CR inside a text", a + "00456AB\n\rCD" + std::string(34, 'T') + "\r\n", false},
      {"CR LF inside a text, its line end kept", "00456AB\r\nCD" + std::string(34, 'T') + "\r\n" + a, false},
  };
  for (const Case& c : cases) {
    testing::LedgerDir fresh;
    fresh.write("LEDGER.NDX", c.bytes);
    const Result<LedgerIndex> index = openLedgerIndex(fresh.files(), "");
    EXPECT_EQ(!index, c.refused) << c.name;
    if (!index) {
      EXPECT_EQ(index.error(), FailureKind::BadRecordLength) << c.name;
    }
    ASSERT_TRUE(fresh.files().closeAllFiles());
  }
}

TEST_F(LedgerIndexTest, MoreThan32767RecordsIsOverflow) {
  std::string bytes;
  bytes.reserve(1'540'073);
  const std::string r = record("00001", "A");
  for (int i = 0; i < 32'767; ++i) bytes += r;
  bytes += std::string(23, 'x');  // 1,540,072 bytes: still 32,767 records
  dir.write("LEDGER.NDX", bytes);
  const Result<LedgerIndex> fits = openLedgerIndex(dir.files(), "");
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->recordCount, 32'767);
  ASSERT_TRUE(dir.files().closeAllFiles());

  dir.write("LEDGER.NDX", bytes + "x");  // 1,540,073 bytes
  const Result<LedgerIndex> tooMany = openLedgerIndex(dir.files(), "");
  ASSERT_FALSE(tooMany);
  EXPECT_EQ(tooMany.error(), FailureKind::Overflow);
}

}  // namespace
}  // namespace palverin
