// Record files: records at their offsets, NUL for missing bytes, the
// read-only fallback.

#include <gtest/gtest.h>

#include <string>

#include "support/ledger_dir.h"
#include "support/open_files.h"

namespace palverin::testing {
namespace {

class RecordFileTest : public LedgerDirTest {
 protected:
  // 45 letters and CR LF make 47 bytes, the record length used in most openings below.
  static std::string record(char letter) { return std::string(45, letter) + "\r\n"; }
  std::string buffer(RecordFile file) {
    auto bytes = files.recordBuffer(file);
    return {bytes.begin(), bytes.end()};
  }
};

TEST_F(RecordFileTest, ReadsRecordsAndNulFillsWhatTheFileDoesNotHold) {
  // Two whole records and 3 bytes, 47 + 47 + 3 = 97, so record 3 is there only in part.
  dir.write("LEDGER.NDX", record('a') + record('b') + "cc\r");
  PALVERIN_ASSERT_OK_AND_ASSIGN(index, files.openRecordFile("LEDGER.NDX", 47));
  EXPECT_EQ(*files.fileLength(index), 97u);
  struct Case {
    std::int32_t number;
    std::string bytes;
  } const cases[] = {
      {1, record('a')},
      {2, record('b')},
      {3, "cc\r" + std::string(44, '\0')},   // a partial record
      {4, std::string(47, '\0')},            // past the end
      {100000, std::string(47, '\0')},
      {1, record('a')},
  };
  for (const Case& c : cases) {
    // Puts a byte in the buffer that no record contains. A read that left part of the buffer
    // alone, as it might past the end of the file, would show as question marks.
    std::fill(files.recordBuffer(index).begin(), files.recordBuffer(index).end(), '?');
    ASSERT_TRUE(files.readRecord(index, c.number)) << "record " << c.number;
    EXPECT_EQ(buffer(index), c.bytes) << "record " << c.number;
  }
  // Records are numbered from 1, so 0 and negative numbers are refused before they can become an
  // offset.
  EXPECT_EQ(files.readRecord(index, 0).error(), FailureKind::BadRecordNumber);
  EXPECT_EQ(files.readRecord(index, -1).error(), FailureKind::BadRecordNumber);
  EXPECT_EQ(files.writeRecord(index, 0).error(), FailureKind::BadRecordNumber);
  // Neither the reads far past the end nor the refused write have made the file longer.
  EXPECT_EQ(dir.read("LEDGER.NDX").size(), 97u);
}

TEST_F(RecordFileTest, WritingInPlaceAndBeyondTheEnd) {
  dir.write("LEDGER.NDX", record('a') + record('b') + "cc");
  PALVERIN_ASSERT_OK_AND_ASSIGN(index, files.openRecordFile("LEDGER.NDX", 47));
  ASSERT_TRUE(files.readRecord(index, 2));
  // Blanks bytes 5 to 44 of the buffer and leaves the first five letters and the CR LF at 45 and
  // 46.
  std::fill_n(files.recordBuffer(index).begin() + 5, 40, ' ');
  ASSERT_TRUE(files.writeRecord(index, 2));
  EXPECT_EQ(dir.read("LEDGER.NDX"), record('a') + "bbbbb" + std::string(40, ' ') + "\r\n" + "cc")
      << "only that record is rewritten, at once";
  // The partial last record, written back, makes the file end on a whole record.
  ASSERT_TRUE(files.readRecord(index, 3));
  // Record 3 starts at 2 * 47 = 94. The read filled the buffer up with NUL, so writing it back
  // takes the file from 96 to 141 bytes.
  ASSERT_TRUE(files.writeRecord(index, 3));
  EXPECT_EQ(dir.read("LEDGER.NDX").substr(94), "cc" + std::string(45, '\0'));
  // Record 5 starts at 4 * 47 = 188 and ends at 235. Record 4, bytes 141 to 187, was never written
  // and is the gap checked below.
  ASSERT_TRUE(files.writeRecord(index, 5));
  EXPECT_EQ(*files.fileLength(index), 235u);
  EXPECT_EQ(dir.read("LEDGER.NDX").substr(141, 47), std::string(47, '\0')) << "the gap reads as NUL";
}

TEST_F(RecordFileTest, AMissingFileIsCreatedEmpty) {
  PALVERIN_ASSERT_OK_AND_ASSIGN(index, files.openRecordFile("ledger.ndx", 47));
  EXPECT_EQ(*files.fileLength(index), 0u);
  ASSERT_TRUE(files.closeFile(index));
  // The file is created under its canonical name in capitals, not as it was typed.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"LEDGER.NDX"});
  EXPECT_EQ(dir.read("LEDGER.NDX"), "");
}

TEST_F(RecordFileTest, AReadOnlyFileOpensForReadingAndRefusesTheFirstWrite) {
  dir.write("LEDGER.NDX", record('a'));
  dir.makeReadOnly("LEDGER.NDX");
  // Opening succeeds although the file cannot be written, so a caller learns of it only from the
  // first `writeRecord`.
  PALVERIN_ASSERT_OK_AND_ASSIGN(index, files.openRecordFile("LEDGER.NDX", 47));
  ASSERT_TRUE(files.readRecord(index, 1));
  EXPECT_EQ(buffer(index), record('a'));
  // Changes the buffer in memory only; nothing reaches the file before a write.
  files.recordBuffer(index)[5] = ' ';
  EXPECT_EQ(files.writeRecord(index, 1).error(), FailureKind::PathFileAccessError);
  EXPECT_EQ(dir.read("LEDGER.NDX"), record('a'));
}

TEST_F(RecordFileTest, RecordLengthAndRefusedOpenings) {
  EXPECT_EQ(files.openRecordFile("LEDGER.NDX", 0).error(), FailureKind::BadRecordLength);
  EXPECT_EQ(files.openRecordFile("NODIR\\LEDGER.NDX", 47).error(), FailureKind::PathNotFound);
  EXPECT_EQ(files.openRecordFile("LEDGER.NDX;", 47).error(), FailureKind::BadFileName);
  // Comes after the refused openings above. Had one of them left a file of this name behind, it
  // would be in the way of the directory.
  dir.makeDirectory("LEDGER.NDX");
  EXPECT_EQ(files.openRecordFile("LEDGER.NDX", 47).error(), FailureKind::PathFileAccessError);
  PALVERIN_ASSERT_OK_AND_ASSIGN(longest, files.openRecordFile("BIG.DAT", 32767));
  EXPECT_EQ(files.recordBuffer(longest).size(), 32767u);
}

TEST_F(RecordFileTest, AClosedRecordFileHasNoBuffer) {
  PALVERIN_ASSERT_OK_AND_ASSIGN(index, files.openRecordFile("LEDGER.NDX", 47));
  ASSERT_TRUE(files.closeFile(index));
  // Asking a closed file for its buffer gives an empty range and no error, so code that indexes
  // into it must check the size first.
  EXPECT_TRUE(files.recordBuffer(index).empty());
  EXPECT_EQ(files.readRecord(index, 1).error(), FailureKind::BadFileNameOrNumber);
  // Opens the same file with the same length, so only the handle itself can tell the old opening
  // from the new one.
  PALVERIN_ASSERT_OK_AND_ASSIGN(next, files.openRecordFile("LEDGER.NDX", 47));
  EXPECT_FALSE(testing::isOpen(files, index)) << "a stale handle never reaches a later opening of its slot";
  EXPECT_TRUE(testing::isOpen(files, next));
}

}  // namespace
}  // namespace palverin::testing
