// The read-ahead windows under record files and text files open for reading:
// reads moving forward take one host read a window, and nothing written in
// the same run is ever read back stale.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "files/read_ahead.h"
#include "support/failing_host_files.h"
#include "support/ledger_dir.h"

namespace palverin::testing {
namespace {

class ReadAheadTest : public ::testing::Test {
 protected:
  static std::string record(int number) {
    std::string bytes = std::to_string(100000 + number).substr(1) + "TEXT";
    bytes.resize(45, ' ');
    return bytes + "\r\n";
  }
  LedgerDir dir;
  FailingHostFiles counting{dir.host()};
  FileTable files{counting};
};

TEST_F(ReadAheadTest, ReadsMovingForwardTakeOneHostReadAWindow) {
  std::string index;
  for (int i = 1; i <= 3000; ++i) index += record(i);  // 141,000 bytes: three windows
  dir.write("LEDGER.NDX", index);
  PALVERIN_ASSERT_OK_AND_ASSIGN(records, files.openRecordFile("LEDGER.NDX", 47));
  for (int i = 1; i <= 3000; ++i) {
    ASSERT_TRUE(files.readRecord(records, i));
    ASSERT_EQ(std::string(files.recordBuffer(records).data(), 47), record(i)) << i;
  }
  EXPECT_EQ(counting.calls(HostCall::ReadAt), 3);
  ASSERT_TRUE(files.readRecord(records, 1));  // a read that leaves the window refills it
  EXPECT_EQ(counting.calls(HostCall::ReadAt), 4);
  ASSERT_TRUE(files.closeFile(records));

  PALVERIN_ASSERT_OK_AND_ASSIGN(text, files.openForReading("LEDGER.NDX"));
  for (int i = 1; i <= 3000; ++i) ASSERT_EQ(*files.readLine(text), record(i).substr(0, 45)) << i;
  EXPECT_TRUE(*files.atEnd(text));
  EXPECT_EQ(counting.calls(HostCall::ReadAt), 4 + 3) << "the text file's 512-byte buffer refills from the window";
}

TEST_F(ReadAheadTest, AWrittenRecordIsReadBackAsWritten) {
  dir.write("LEDGER.NDX", record(1) + record(2) + record(3));
  PALVERIN_ASSERT_OK_AND_ASSIGN(records, files.openRecordFile("LEDGER.NDX", 47));
  ASSERT_TRUE(files.readRecord(records, 1));  // the window now holds all three
  const std::string blanked = "00002" + std::string(40, ' ') + "\r\n";
  std::copy(blanked.begin(), blanked.end(), files.recordBuffer(records).begin());
  ASSERT_TRUE(files.writeRecord(records, 2));
  ASSERT_TRUE(files.readRecord(records, 2));
  EXPECT_EQ(std::string(files.recordBuffer(records).data(), 47), blanked);
  ASSERT_TRUE(files.readRecord(records, 3));
  EXPECT_EQ(std::string(files.recordBuffer(records).data(), 47), record(3));
}

TEST_F(ReadAheadTest, AFileOpenForAppendingIsNeverReadStale) {
  const std::string first(510, 'a');
  const std::string second(86, 'b');
  dir.write("LED00123.DAT", first + "\r\n" + second + "\r\n");
  PALVERIN_ASSERT_OK_AND_ASSIGN(writer, files.openForAppending("LED00123.DAT"));
  PALVERIN_ASSERT_OK_AND_ASSIGN(reader, files.openForReading("LED00123.DAT"));
  EXPECT_EQ(*files.readLine(reader), first);  // the window holds the whole file as it was
  ASSERT_TRUE(files.writeLine(writer, "APPENDED"));
  ASSERT_TRUE(files.flushFile(writer));
  EXPECT_EQ(*files.readLine(reader), second);
  EXPECT_EQ(*files.readLine(reader), "APPENDED") << "read from the file, not from the window";
  EXPECT_TRUE(*files.atEnd(reader));
}

}  // namespace
}  // namespace palverin::testing
