/*
 * Checks how records of LEDGER.NDX are blanked by comparing the bytes on disk with the bytes
 * expected. A typical test turns numbers into planned duplicates, opens the index so that its scan
 * hands the duplicates their records, blanks them one by one, then closes the files and reads the
 * index back. Opening has to come first, because blanking works from the opened index and the
 * records taken from it. Later tests put a host that fails or counts reads beneath the file table,
 * to see which step touches the file and whether a second opening can rely on the memory of the
 * first.
 */
#include "merge/index_blanking.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "files/forwarding_host_files.h"
#include "ledger/pass_plan.h"
#include "support/failing_host_files.h"
#include "support/index_records.h"
#include "support/ledger_dir.h"

namespace palverin {
namespace {

using testing::record;

// Blanking keeps the number and clears the text, so the expected bytes are those of a record made
// with an empty text.
std::string blanked(std::string_view number) { return record(number, ""); }

// The duplicates of a pass by their numbers as the pass uses them.
std::vector<PlannedDuplicate> planned(const std::vector<std::string>& numbers) {
  std::vector<PlannedDuplicate> duplicates(numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // Positions count from 1: the first number gets position 1, not 0.
    duplicates[i].position = i + 1;
    duplicates[i].number = numbers[i];
  }
  return duplicates;
}

// Opens the index as a pass does: the duplicates take their records from its scan.
Result<LedgerIndex> openLedgerIndex(FileTable& files, std::string_view prefix,
                                    std::vector<PlannedDuplicate>& duplicates, IndexMemory* memory = nullptr) {
  // The plan works on a copy, and the caller's vector is overwritten at the end. After a
  // successful opening the duplicates therefore also carry what takeRecords gave them, such as the
  // record and recordBytes that the last test checks; after a failed one they come back without
  // records.
  PassPlan plan;
  plan.duplicates = duplicates;
  // The qualified name selects the function declared directly in palverin; this helper shares its
  // name but sits in the unnamed namespace.
  Result<LedgerIndex> index = palverin::openLedgerIndex(files, prefix, plan.duplicateNumbers(), memory);
  if (index) plan.takeRecords(*index);
  duplicates = plan.duplicates;
  return index;
}

class IndexBlanking : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so no index is carried over from one to the
  // next. Where the cases of a loop change the index, each case makes a LedgerDir of its own for
  // the same reason.
  testing::LedgerDir dir;
};

TEST_F(IndexBlanking, BlanksTheTextOfTheFirstMatchingRecordOnly) {
  const std::string a = record("00123", "SMITH JOHN");
  const std::string b = record("00456", "SMITH JOHN");
  const std::string brown = record("00789", "BROWN ANN");
  const std::string b2 = record("00456", "SECOND ENTRY OF 456");
  const std::string lower = record("0001A", "UPPER CASE NUMBER");
  const std::string full = record("00777", std::string(40, 'X'));
  // A record is 47 bytes: 5 of number, 40 of text and 2 of line end. These two tails lie on either
  // side of half of that. The one of 24 bytes (5 + 19) counts as a record and grows to 47 when
  // blanked, with two zero bytes in place of the line end; the one of 23 (5 + 18) is left as it
  // is.
  const std::string fragment24 = std::string("00999") + std::string(19, 'Z');
  const std::string fragment23 = std::string("00999") + std::string(18, 'Z');
  struct Case {
    std::string name;
    std::string before;
    std::vector<std::string> duplicates;
    std::string after;
  };
  // In "twice in one pass" both duplicates lead to the first 00456, record 2, so the second
  // blanking rewrites that one and record 4 keeps its text. Numbers must match as whole texts:
  // neither 123 finds 00123 nor 004560 finds 00456.
  const Case cases[] = {
      {"one match", a + b + brown, {"00456"}, a + blanked("00456") + brown},
      {"two matches", a + b + brown + b2, {"00456"}, a + blanked("00456") + brown + b2},
      {"no match", a + b + brown, {"00321"}, a + b + brown},
      {"twice in one pass", a + b + brown + b2, {"00456", "00456"}, a + blanked("00456") + brown + b2},
      {"several", a + b + brown, {"00789", "00123"}, blanked("00123") + b + blanked("00789")},
      {"case matters", lower, {"0001a"}, lower},
      {"same case", lower, {"0001A"}, blanked("0001A")},
      {"six characters", a + b, {"004560", "001234"}, a + b},
      {"shorter text", a, {"123"}, a},
      {"every text byte", full, {"00777"}, blanked("00777")},
      {"empty index", "", {"00123"}, ""},
      {"fragment of 23 bytes", a + fragment23, {"00999"}, a + fragment23},
      {"fragment of 24 bytes", a + fragment24, {"00999"},
       a + "00999" + std::string(40, ' ') + std::string(2, '\0')},
      {"fragment not matching", a + fragment24, {"00998"}, a + fragment24},
  };
  for (const Case& c : cases) {
    testing::LedgerDir fresh;
    fresh.write("LEDGER.NDX", c.before);
    std::vector<PlannedDuplicate> duplicates = planned(c.duplicates);
    const Result<LedgerIndex> index = openLedgerIndex(fresh.files(), "", duplicates);
    ASSERT_TRUE(index) << c.name;
    // The records were settled by the one opening above, so blanking a duplicate does not push the
    // next one on to a later record with the same number.
    for (const PlannedDuplicate& duplicate : duplicates)
      ASSERT_TRUE(blankIndexEntry(fresh.files(), *index, duplicate)) << c.name;
    ASSERT_TRUE(fresh.files().closeAllFiles()) << c.name;
    EXPECT_EQ(fresh.read("LEDGER.NDX"), c.after) << c.name;
  }
}

TEST_F(IndexBlanking, AMissingIndexIsCreatedEmpty) {
  std::vector<PlannedDuplicate> duplicates = planned({"00123"});
  const Result<LedgerIndex> index = openLedgerIndex(dir.files(), "", duplicates);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->recordCount, 0);
  // A number without a record is a success that writes nothing, which is why the new file must
  // still be empty below.
  ASSERT_TRUE(blankIndexEntry(dir.files(), *index, duplicates[0]));
  ASSERT_TRUE(dir.files().closeAllFiles());
  EXPECT_TRUE(dir.exists("LEDGER.NDX"));
  EXPECT_EQ(dir.read("LEDGER.NDX"), "");
}

TEST_F(IndexBlanking, TheIndexIsFoundBehindThePrefix) {
  dir.write("LEDGERS/LEDGER.NDX", record("00456", "IN THE SUBDIRECTORY"));
  dir.write("LEDGER.NDX", record("00456", "IN THE CURRENT DIRECTORY"));
  std::vector<PlannedDuplicate> duplicates = planned({"00456"});
  const Result<LedgerIndex> index = openLedgerIndex(dir.files(), "C:\\LEDGERS\\", duplicates);
  ASSERT_TRUE(index);
  ASSERT_TRUE(blankIndexEntry(dir.files(), *index, duplicates[0]));
  ASSERT_TRUE(dir.files().closeAllFiles());
  EXPECT_EQ(dir.read("LEDGERS/LEDGER.NDX"), blanked("00456"));
  EXPECT_EQ(dir.read("LEDGER.NDX"), record("00456", "IN THE CURRENT DIRECTORY"));
}

// What the blanking of a last, partial record leaves, and a last line without
// its full line end, is still an aligned index at the next opening.
TEST_F(IndexBlanking, ALastPartialRecordStaysAcceptedAfterItIsBlanked) {
  const std::string a = record("00123", "A");
  const std::string text45 = "00999" + std::string(40, 'Z');
  // The sizes before are 71, 92, 93 and 139 bytes, none a multiple of 47. Blanking completes the
  // last record, which gives 94, 94, 94 and 141, or 2, 2, 2 and 3 records. In the last case the
  // full record before the tail is numbered 00998, so that 00999 matches the tail alone.
  const std::string cases[] = {
      a + "00999" + std::string(19, 'Z'),  // a fragment of 24 bytes
      a + text45,                          // 45 characters without line end
      a + text45 + "\r",                   // ending in CR alone
      a + "00998" + text45.substr(5) + "\r\n" + text45,  // the last of several
  };
  for (const std::string& bytes : cases) {
    testing::LedgerDir fresh;
    fresh.write("LEDGER.NDX", bytes);
    std::vector<PlannedDuplicate> duplicates = planned({"00999"});
    const Result<LedgerIndex> first = openLedgerIndex(fresh.files(), "", duplicates);
    ASSERT_TRUE(first) << bytes.size() << " bytes";
    ASSERT_TRUE(blankIndexEntry(fresh.files(), *first, duplicates[0]));
    ASSERT_TRUE(fresh.files().closeAllFiles());
    EXPECT_EQ(fresh.read("LEDGER.NDX").size() % 47, 0u) << bytes.size() << " bytes";
    // With two arguments this cannot be the helper above, which requires a vector of duplicates;
    // it calls the function under test directly, without numbers to look for.
    const Result<LedgerIndex> next = openLedgerIndex(fresh.files(), "");
    ASSERT_TRUE(next) << bytes.size() << " bytes, at the next pass";
    EXPECT_EQ(next->recordCount, first->recordCount);
    ASSERT_TRUE(fresh.files().closeAllFiles());
  }
}

TEST_F(IndexBlanking, AReadOnlyIndexFailsOnlyWhenARecordIsWritten) {
  const std::string bytes = record("00123", "A") + record("00456", "B");
  dir.write("LEDGER.NDX", bytes);
  dir.makeReadOnly("LEDGER.NDX");
  // 00999 is not in the index, so its blanking succeeds even here because nothing has to be
  // written. 00456 is record 2, and the attempt to write it is what brings out the access error.
  std::vector<PlannedDuplicate> duplicates = planned({"00999", "00456"});
  const Result<LedgerIndex> index = openLedgerIndex(dir.files(), "", duplicates);
  ASSERT_TRUE(index);
  EXPECT_TRUE(blankIndexEntry(dir.files(), *index, duplicates[0]));
  const Result<void> blanked456 = blankIndexEntry(dir.files(), *index, duplicates[1]);
  ASSERT_FALSE(blanked456);
  EXPECT_EQ(blanked456.error(), FailureKind::PathFileAccessError);
  ASSERT_TRUE(dir.files().closeAllFiles());
  EXPECT_EQ(dir.read("LEDGER.NDX"), bytes);
}

TEST_F(IndexBlanking, HostFailuresReachTheCaller) {
  // Larger than one read-ahead window, so that the opening reads twice; the
  // blanking reads nothing, and only writes.
  std::string bytes = record("00123", "A");
  // Together with the first and last record this makes 1502 records, or 70594 bytes. The match is
  // the very last record, so the scan has to get through the second window to find it.
  for (int i = 0; i < 1500; ++i) bytes += record("00001", "FILLER");
  bytes += record("00456", "B");
  dir.write("LEDGER.NDX", bytes);
  struct Case {
    std::string name;
    testing::HostCall call;
    int nth;
    bool atOpening;
  };
  // The opening reads the length and the records in two windows.
  const Case cases[] = {
      {"length", testing::HostCall::Length, 1, true},
      {"first read", testing::HostCall::ReadAt, 1, true},
      {"second read", testing::HostCall::ReadAt, 2, true},
      {"write", testing::HostCall::WriteAt, 1, false},
  };
  for (const Case& c : cases) {
    testing::FailingHostFiles failing{dir.host()};
    failing.failOn(c.call, FailureKind::DeviceIoError, c.nth);
    // A new table and a new failing host for each case, so that the count towards the nth call
    // starts afresh and no open file is left over from the case before.
    FileTable table{failing};
    std::vector<PlannedDuplicate> duplicates = planned({"00456"});
    const Result<LedgerIndex> index = openLedgerIndex(table, "", duplicates);
    // A failure of the length or of either read must stop the opening, whereas a failing write
    // must leave it intact and show up at the blanking.
    ASSERT_EQ(index.has_value(), !c.atOpening) << c.name;
    if (!index) {
      EXPECT_EQ(index.error(), FailureKind::DeviceIoError) << c.name;
      continue;
    }
    const Result<void> blanked456 = blankIndexEntry(table, *index, duplicates[0]);
    ASSERT_FALSE(blanked456) << c.name;
    EXPECT_EQ(blanked456.error(), FailureKind::DeviceIoError) << c.name;
    (void)table.closeAllFiles();
  }
  // One directory serves all four cases, so this also shows that the failed write left the bytes
  // unchanged.
  EXPECT_EQ(dir.read("LEDGER.NDX"), bytes);
}

// ---- the index kept from pass to pass ------------------------------------

// Counts the bytes read from the host: whether an opening read the index.
class CountingReads final : public ForwardingHostFiles {
 public:
  using ForwardingHostFiles::ForwardingHostFiles;
  Result<std::size_t> readAt(int h, std::uint64_t o, std::span<char> b) override {
    Result<std::size_t> count = ForwardingHostFiles::readAt(h, o, b);
    // Adds the bytes actually delivered, not the size of the buffer; a failed read adds nothing.
    if (count) read_ += *count;
    return count;
  }
  // Reading the count also resets it, so each call covers just the reads since the call before.
  [[nodiscard]] std::size_t takeRead() { return std::exchange(read_, 0); }

 private:
  std::size_t read_ = 0;
};

// Passes over one kept memory: a pass that finds the index as the run left it
// reads nothing and sees its own blanks; a change another program made between
// two passes (as long as the index is not open) is read.
TEST(IndexMemoryKept, AnIndexOnlyTheRunChangedIsNotReadAgain) {
  const std::string a = record("00123", "SMITH JOHN");
  const std::string b = record("00456", "SMITH JOHN");
  const std::string c = record("00789", "BROWN ANN");
  struct Case {
    std::string name;
    std::function<void(testing::LedgerDir&)> between;  // after the first pass
    bool readAgain;
    std::string recordOf789;  // as the second pass finds it
  };
  // The rewritten and the replaced index are both 141 bytes, as long as the one the first pass
  // left, so a comparison of lengths alone would miss them. Each change keeps 00456 blank, so the
  // check of the first pass's blank holds in all cases.
  const Case cases[] = {
      {"nothing else", [](testing::LedgerDir&) {}, false, c},
      {"rewritten, same length",
       [&](testing::LedgerDir& d) { d.write("LEDGER.NDX", a + blanked("00456") + record("00789", "GREEN ANN")); },
       true, record("00789", "GREEN ANN")},
      {"a record added",
       [&](testing::LedgerDir& d) { d.write("LEDGER.NDX", d.read("LEDGER.NDX") + record("00999", "NEW")); }, true,
       c},
      {"replaced by another file",
       [&](testing::LedgerDir& d) {
         d.write("OTHER.NDX", a + blanked("00456") + record("00789", "WHITE ANN"));
         std::filesystem::rename(d.path("OTHER.NDX"), d.path("LEDGER.NDX"));
       },
       true, record("00789", "WHITE ANN")},
  };
  for (const Case& t : cases) {
    testing::LedgerDir dir;
    dir.write("LEDGER.NDX", a + b + c);
    CountingReads host(dir.host());
    FileTable files(host);
    // Lives outside both passes and is handed to both openings; it is what lets the second one do
    // without reading.
    IndexMemory memory;

    std::vector<PlannedDuplicate> first = planned({"00456"});
    Result<LedgerIndex> index = openLedgerIndex(files, "", first, &memory);
    ASSERT_TRUE(index) << t.name;
    // This check also sets the count back to zero, so the one after the second opening sees that
    // opening's reads and not these.
    EXPECT_GT(host.takeRead(), 0U) << t.name << ": the first pass reads the index";
    ASSERT_TRUE(blankIndexEntry(files, *index, first[0])) << t.name;
    // The index must be closed before the change in between, since a change by another program is
    // noticed only while the index is not open.
    ASSERT_TRUE(files.closeAllFiles()) << t.name;

    t.between(dir);
    std::vector<PlannedDuplicate> second = planned({"00456", "00789"});
    index = openLedgerIndex(files, "", second, &memory);
    ASSERT_TRUE(index) << t.name;
    EXPECT_EQ(host.takeRead() > 0, t.readAgain) << t.name;
    EXPECT_EQ(second[0].recordBytes, blanked("00456")) << t.name << ": the first pass's blank";
    EXPECT_EQ(second[1].recordBytes, t.recordOf789) << t.name;
    EXPECT_EQ(second[1].record, 3) << t.name;
    // 141 / 47 gives 3 records, and 188 / 47 gives 4 once a record was added. An opening from
    // memory must report the same count as one that read the file.
    EXPECT_EQ(index->recordCount, static_cast<std::int16_t>(dir.read("LEDGER.NDX").size() / 47)) << t.name;
    ASSERT_TRUE(files.closeAllFiles()) << t.name;
  }
}

}  // namespace
}  // namespace palverin
