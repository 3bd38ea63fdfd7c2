// Closing every file, and what a failing host leaves behind: a full disk
// loses nothing that had reached the file, and a failed opening leaves
// nothing open.

#include <gtest/gtest.h>

#include <string>

#include "support/failing_host_files.h"
#include "support/ledger_dir.h"
#include "support/open_files.h"

namespace palverin::testing {
namespace {

// Counts before it looks at `failure`, so an end that fails is counted like one that succeeds. The
// tests can then check that the stream was ended even when the closing as a whole reports an
// error.
class CountingStream final : public EndableStream {
 public:
  Result<void> end() override {
    ++ends;
    if (failure) return fail(*failure);
    return {};
  }
  int ends = 0;
  std::optional<FailureKind> failure;
};

// The members depend on each other in the order declared: `failing` is built on the host of `dir`,
// and `files` on `failing`. Members are destroyed in reverse, so the table goes before the hosts
// under it. Moving one of them up would hand its neighbour an object that does not exist yet.
class FailingHostTest : public ::testing::Test {
 protected:
  LedgerDir dir;
  FailingHostFiles failing{dir.host()};
  FileTable files{failing};
};

TEST_F(FailingHostTest, CloseAllClosesEveryFileThenEndsTheStream) {
  CountingStream stream;
  files.attachStream(stream);
  dir.write("IN.TXT", "line\r\n");
  PALVERIN_ASSERT_OK_AND_ASSIGN(in, files.openForReading("IN.TXT"));
  PALVERIN_ASSERT_OK_AND_ASSIGN(out, files.openForWriting("OUT.TXT"));
  PALVERIN_ASSERT_OK_AND_ASSIGN(index, files.openRecordFile("LEDGER.NDX", 47));
  ASSERT_TRUE(files.writeLine(out, "kept"));
  ASSERT_TRUE(files.closeAllFiles());
  EXPECT_FALSE(testing::isOpen(files, in) || testing::isOpen(files, out) || testing::isOpen(files, index));
  EXPECT_EQ(dir.read("OUT.TXT"), "kept\r\n");
  EXPECT_EQ(stream.ends, 1);
  // One host close for each of the two text files and the record file, counted before the second
  // call below.
  EXPECT_EQ(failing.calls(HostCall::Close), 3);
  // No file is open any more, so this call has nothing to close, but it still ends the stream once
  // more.
  ASSERT_TRUE(files.closeAllFiles());
  EXPECT_EQ(stream.ends, 2) << "the stream decides itself whether it was used";
}

TEST_F(FailingHostTest, CloseAllReportsTheFirstFailureAndStillClosesEverything) {
  CountingStream stream;
  stream.failure = FailureKind::DeviceTimeout;
  files.attachStream(stream);
  PALVERIN_ASSERT_OK_AND_ASSIGN(first, files.openForWriting("A.TXT"));
  PALVERIN_ASSERT_OK_AND_ASSIGN(second, files.openForWriting("B.TXT"));
  ASSERT_TRUE(files.writeLine(first, "a"));
  ASSERT_TRUE(files.writeLine(second, "b"));
  // Only the next write fails, with no `clear` needed to let later ones through. The write-out of
  // A.TXT uses the failure up and B.TXT is written normally, which leaves "b" and CR LF as the
  // only bytes on the disk.
  failing.failOn(HostCall::WriteAt, FailureKind::DiskFull);
  auto closed = files.closeAllFiles();
  ASSERT_FALSE(closed);
  // The stream fails as well, with DeviceTimeout, but the files are closed first and the earliest
  // failure is the one kept.
  EXPECT_EQ(closed.error(), FailureKind::DiskFull);
  EXPECT_FALSE(testing::isOpen(files, first));
  EXPECT_FALSE(testing::isOpen(files, second));
  EXPECT_EQ(dir.read("A.TXT") + dir.read("B.TXT"), "b\r\n") << "one file closed without its bytes";
  EXPECT_EQ(stream.ends, 1);
  EXPECT_EQ(failing.calls(HostCall::Close), 2);

  // `stream.failure` is still set and no file is left open, so the stream is now the only source
  // of an error.
  failing.clear();
  closed = files.closeAllFiles();
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error(), FailureKind::DeviceTimeout) << "the stream's failure when the files close well";
}

TEST_F(FailingHostTest, AFullDiskLosesNothingThatReachedTheFile) {
  // The second write-out places 100 of its bytes, then the disk is full. A file
  // open for appending writes out whole blocks of kWriteBlockSize.
  failing.diskFullFrom(2, 100);
  PALVERIN_ASSERT_OK_AND_ASSIGN(out, files.openForAppending("LED00123.DAT"));
  const std::string line(98, 'x');  // 100 bytes with CR LF
  const int linesToFail = static_cast<int>(2 * kWriteBlockSize / 100) + 1;
  Result<void> written;
  int lines = 0;
  // A default `Result<void>` is a success, which lets the loop start. The second condition ends it
  // if the disk never fills.
  while (written && lines < 2 * linesToFail) {
    written = files.writeLine(out, line);
    ++lines;
  }
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), FailureKind::DiskFull);
  EXPECT_EQ(lines, linesToFail) << "the first byte past two blocks needs the second write-out";
  std::string expected;
  for (int i = 0; i < linesToFail; ++i) expected += line + "\r\n";
  // The first write-out placed a whole block and the second only 100 bytes, so the file stops
  // there although more lines were accepted.
  const std::string reached = expected.substr(0, kWriteBlockSize + 100);
  EXPECT_EQ(dir.read("LED00123.DAT"), reached);

  // The failure is not forgotten once reported: asking for the length, flushing and closing each
  // meet the full disk again.
  EXPECT_EQ(files.fileLength(out).error(), FailureKind::DiskFull);
  EXPECT_EQ(files.flushFile(out).error(), FailureKind::DiskFull);
  auto closed = files.closeFile(out);
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error(), FailureKind::DiskFull);
  // A close that fails still gives up the handle, so the caller must not count on trying it again.
  EXPECT_FALSE(testing::isOpen(files, out));
  // The repeated attempts have neither added a second copy of the 100 bytes nor cut the file back.
  EXPECT_EQ(dir.read("LED00123.DAT"), reached);
}

TEST_F(FailingHostTest, BufferedBytesSurviveAFailedWriteOut) {
  PALVERIN_ASSERT_OK_AND_ASSIGN(out, files.openForWriting("OUT.TXT"));
  ASSERT_TRUE(files.writeLine(out, "first"));
  // Fails the flush only; the write-out made by the close goes through. Had the failed flush
  // emptied the buffer, the file would hold just the second line.
  failing.failOn(HostCall::WriteAt, FailureKind::DiskFull);
  EXPECT_EQ(files.flushFile(out).error(), FailureKind::DiskFull);
  ASSERT_TRUE(files.writeLine(out, "second"));
  ASSERT_TRUE(files.closeFile(out));
  EXPECT_EQ(dir.read("OUT.TXT"), "first\r\nsecond\r\n");
}

TEST_F(FailingHostTest, ARecordWriteFailureIsReported) {
  PALVERIN_ASSERT_OK_AND_ASSIGN(index, files.openRecordFile("LEDGER.NDX", 47));
  failing.failOn(HostCall::WriteAt, FailureKind::DiskFull);
  EXPECT_EQ(files.writeRecord(index, 1).error(), FailureKind::DiskFull);
  // The same record can be written again once the failure is used up. The length of 47 then shows
  // one record at the start of the file.
  ASSERT_TRUE(files.writeRecord(index, 1));
  EXPECT_EQ(*files.fileLength(index), 47u);
}

TEST_F(FailingHostTest, AFailedOpeningLeavesNothingOpen) {
  // The failure is tied to the canonical name, drive and capitals included, although the file is
  // opened as "led00123.dat" on the next line.
  failing.failFor(HostCall::Open, "C:LED00123.DAT", FailureKind::TooManyFiles);
  EXPECT_EQ(files.openForAppending("led00123.dat").error(), FailureKind::TooManyFiles);
  failing.clear();
  // The length is asked for after the host has opened the file, so this opening fails with a host
  // file already in hand that has to be given back.
  failing.failOn(HostCall::Length, FailureKind::DeviceIoError);
  dir.write("LED00123.DAT", "A\r\n");
  EXPECT_EQ(files.openForAppending("LED00123.DAT").error(), FailureKind::DeviceIoError);
  EXPECT_EQ(failing.calls(HostCall::Close), 1) << "the host file of the failed opening is closed";
  failing.clear();
  PALVERIN_ASSERT_OK_AND_ASSIGN(out, files.openForWriting("LED00123.DAT"));
  (void)out;  // not refused with "File already open"
}

TEST_F(FailingHostTest, ReadFailuresReachTheCaller) {
  dir.write("IN.TXT", "A\r\nB\r\n");
  PALVERIN_ASSERT_OK_AND_ASSIGN(in, files.openForReading("IN.TXT"));
  failing.failOn(HostCall::ReadAt, FailureKind::DiskMediaError);
  EXPECT_EQ(files.readLine(in).error(), FailureKind::DiskMediaError);
  // The failed read has used up no bytes, so the next one starts at the first line again.
  EXPECT_EQ(*files.readLine(in), "A");
}

TEST_F(FailingHostTest, TooManyOpenFiles) {
  std::vector<TextFile> open;
  // Has no condition of its own: it ends at the first refused opening, and the check against 100
  // stops it if none is ever refused.
  for (int i = 0;; ++i) {
    auto file = files.openForWriting("F" + std::to_string(i) + ".TXT");
    if (!file) {
      EXPECT_EQ(file.error(), FailureKind::TooManyFiles);
      break;
    }
    open.push_back(*file);
    ASSERT_LT(i, 100);
  }
  EXPECT_GE(open.size(), 3u);
  // With the loop's files still open, the kind of failure depends on how a file is opened:
  // TooManyFiles for writing, PathFileAccessError for appending and for records, FileNotFound for
  // reading, even though F0.TXT was created above.
  EXPECT_EQ(files.openForAppending("X.TXT").error(), FailureKind::PathFileAccessError);
  EXPECT_EQ(files.openRecordFile("X.TXT", 1).error(), FailureKind::PathFileAccessError);
  EXPECT_EQ(files.openForReading("F0.TXT").error(), FailureKind::FileNotFound);
}

}  // namespace
}  // namespace palverin::testing
