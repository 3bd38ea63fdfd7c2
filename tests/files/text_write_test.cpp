// Writing and appending text files: the buffer, emptying, the append position,
// the second write opening, read-only files.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "support/ledger_dir.h"
#include "support/open_files.h"

namespace palverin::testing {
namespace {

// Checks the writing, appending, deleting and comparing of text files by looking at the host
// directory beside the file table. The fixture gives two ways in: files takes calls under DOS
// names, while dir sets up and reads the real bytes. Lines still in a buffer are therefore missing
// from what dir reads, which is what the buffering tests measure; the other tests close a file
// before they compare its contents. Refused calls are compared by their FailureKind.
class TextWriteTest : public LedgerDirTest {};

TEST_F(TextWriteTest, LinesEndWithCrLfAndNothingIsConverted) {
  PALVERIN_ASSERT_OK_AND_ASSIGN(out, files.openForWriting("OUT.TXT"));
  // The length is given because the text holds a NUL byte, at which a string made from the bare
  // literal would end. The lone LF, the lone CR and the 1A mark must come back unchanged as well.
  ASSERT_TRUE(files.writeLine(out, std::string("A\nB\r\0\x1A", 6)));
  ASSERT_TRUE(files.writeLine(out, ""));
  ASSERT_TRUE(files.closeFile(out));
  EXPECT_EQ(dir.read("OUT.TXT"), std::string("A\nB\r\0\x1A\r\n\r\n", 10));
}

TEST_F(TextWriteTest, BytesReachTheFileWhenAByteIsWrittenToAFullBuffer) {
  // A file open for writing buffers a block of kWriteBlockSize bytes.
  const std::string full(kWriteBlockSize - 2, 'a');
  PALVERIN_ASSERT_OK_AND_ASSIGN(out, files.openForWriting("OUT.TXT"));
  ASSERT_TRUE(files.writeLine(out, full));  // exactly one block: still buffered
  EXPECT_EQ(dir.read("OUT.TXT"), "");
  // The first byte of this line finds no room, so the full block goes out, and b with its line end
  // waits in the emptied buffer.
  ASSERT_TRUE(files.writeLine(out, "b"));
  EXPECT_EQ(dir.read("OUT.TXT"), full + "\r\n");
  ASSERT_TRUE(files.flushFile(out));
  EXPECT_EQ(dir.read("OUT.TXT"), full + "\r\nb\r\n");
  ASSERT_TRUE(files.writeLine(out, "c"));
  // b and c take three bytes each behind the block, hence 6, although c was still buffered when
  // the length was asked for.
  EXPECT_EQ(*files.fileLength(out), kWriteBlockSize + 6) << "the length writes the buffer out first";
  ASSERT_TRUE(files.writeLine(out, "d"));
  ASSERT_TRUE(files.syncFile(out));
  EXPECT_EQ(dir.read("OUT.TXT").size(), kWriteBlockSize + 9);
  ASSERT_TRUE(files.writeLine(out, "e"));
  ASSERT_TRUE(files.closeAllFiles());
  EXPECT_EQ(dir.read("OUT.TXT"), full + "\r\nb\r\nc\r\nd\r\ne\r\n");
}

// Records what a WriteWatcher is shown, as (offset, bytes).
struct SeenWrites final : WriteWatcher {
  std::vector<std::pair<std::uint64_t, std::string>> blocks;
  void written(std::uint64_t offset, std::span<const char> bytes) override {
    // A span does not own its bytes, so they are copied while the call lasts.
    blocks.emplace_back(offset, std::string(bytes.begin(), bytes.end()));
  }
};

TEST_F(TextWriteTest, LinesWithTheirEndsAreWrittenAsWriteLineWritesThem) {
  // The room left in the block, and whether the next bytes still fit in it.
  PALVERIN_ASSERT_OK_AND_ASSIGN(out, files.openForWriting("OUT.TXT"));
  EXPECT_EQ(*files.blockRoom(out), kWriteBlockSize);
  const std::string lines = "ONE\r\n\r\nTHREE\r\n";
  ASSERT_TRUE(files.writeLines(out, lines));
  EXPECT_EQ(*files.blockRoom(out), kWriteBlockSize - lines.size());
  EXPECT_EQ(dir.read("OUT.TXT"), "");
  // Past the block: written out as writeLine would be, the rest buffered.
  const std::string big(kWriteBlockSize, 'x');
  ASSERT_TRUE(files.writeLines(out, big + "\r\n"));
  // The lines took 14 bytes, so the block is topped up with the first kWriteBlockSize - 14 bytes
  // of big and written out. The last 14 and the CR LF stay buffered, the 16 bytes missing from the
  // room checked next.
  EXPECT_EQ(dir.read("OUT.TXT"), lines + big.substr(0, kWriteBlockSize - lines.size()));
  EXPECT_EQ(*files.blockRoom(out), kWriteBlockSize - lines.size() - 2);
  ASSERT_TRUE(files.closeFile(out));
  EXPECT_EQ(dir.read("OUT.TXT"), lines + big + "\r\n");

  PALVERIN_ASSERT_OK_AND_ASSIGN(in, files.openForReading("OUT.TXT"));
  // On a file opened for reading both calls fail, and blockRoom does not answer with a room of
  // zero.
  EXPECT_EQ(files.writeLines(in, lines).error(), FailureKind::BadFileMode);
  EXPECT_EQ(files.blockRoom(in).error(), FailureKind::BadFileMode);
}

// The old mark stands at offset 5, behind OLD CR LF, so appending begins there and the first block
// is shown with offset 5, counted from the start of the file. The long line sends out one whole
// block, the sync sends the 2 bytes left over, and the close sends b CR LF: three blocks.
TEST_F(TextWriteTest, AWatcherSeesEveryBlockWrittenOutWithItsOffsetUntilTheClose) {
  dir.write("OUT.TXT", "OLD\r\n\x1A");
  SeenWrites seen;
  const std::string full(kWriteBlockSize, 'a');
  PALVERIN_ASSERT_OK_AND_ASSIGN(out, files.openForAppending("OUT.TXT"));
  files.watchWrites(out, &seen);
  ASSERT_TRUE(files.writeLine(out, full));  // more than a block: the first goes out
  ASSERT_TRUE(files.syncFile(out));
  ASSERT_TRUE(files.writeLine(out, "b"));
  ASSERT_TRUE(files.closeFile(out));
  const std::string all = full + "\r\nb\r\n";
  ASSERT_EQ(seen.blocks.size(), 3U);
  EXPECT_EQ(seen.blocks[0].first, 5U);
  EXPECT_EQ(seen.blocks[0].second, all.substr(0, kWriteBlockSize));
  EXPECT_EQ(seen.blocks[1].first, 5 + kWriteBlockSize);
  // Joined before comparing, so the bytes and their order are fixed but not where the sync and the
  // close divide them.
  EXPECT_EQ(seen.blocks[1].second + seen.blocks[2].second, all.substr(kWriteBlockSize));
  EXPECT_EQ(dir.read("OUT.TXT"), "OLD\r\n" + all);

  // The watch ends with the file: a later opening in that slot is not watched.
  PALVERIN_ASSERT_OK_AND_ASSIGN(again, files.openForWriting("OUT.TXT"));
  // seen is still alive and would gain a fourth block if the watch outlived the first opening.
  ASSERT_TRUE(files.writeLine(again, "new"));
  ASSERT_TRUE(files.closeFile(again));
  EXPECT_EQ(seen.blocks.size(), 3U);
}

TEST_F(TextWriteTest, AVeryLongLineIsWrittenWhole) {
  const std::string line(100000, 'z');
  PALVERIN_ASSERT_OK_AND_ASSIGN(out, files.openForWriting("OUT.TXT"));
  ASSERT_TRUE(files.writeLine(out, line));
  ASSERT_TRUE(files.closeFile(out));
  EXPECT_EQ(dir.read("OUT.TXT"), line + "\r\n");
}

TEST_F(TextWriteTest, OpeningForWritingEmptiesAnExistingFile) {
  dir.write("OUT.TXT", "old content\r\n");
  PALVERIN_ASSERT_OK_AND_ASSIGN(out, files.openForWriting("OUT.TXT"));
  // Nothing is written before the close, so the emptying cannot depend on a first write.
  ASSERT_TRUE(files.closeFile(out));
  EXPECT_EQ(dir.read("OUT.TXT"), "");
  dir.write("OUT.TXT", "a much longer old content\r\n");
  PALVERIN_ASSERT_OK_AND_ASSIGN(again, files.openForWriting("out.txt"));
  // Shorter than the old content, so old bytes left behind would show after it. The lower-case
  // name must reach OUT.TXT and create no second entry.
  ASSERT_TRUE(files.writeLine(again, "new"));
  ASSERT_TRUE(files.closeFile(again));
  EXPECT_EQ(dir.read("OUT.TXT"), "new\r\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"OUT.TXT"});
}

// Appending starts at the first 1A byte among the last 128 and writes over what is there, without
// cutting off the rest. A, the mark and 127 y make 129 bytes, so the mark is the first byte in
// reach; NEW CR LF replaces it and four y, leaving 123. One more y puts the mark out of reach, and
// the line goes to the end. With two marks, the five new bytes cover the first one and BCDE, so
// FGH and the second mark remain.
TEST_F(TextWriteTest, AppendingStartsAtTheMarkInTheLast128BytesElseAtTheEnd) {
  const std::string mark = "\x1A";
  const std::string behind(200, 'x');
  struct Case {
    const char* what;
    std::string before;
    std::string after;  // the file after "NEW" CR LF is appended
  } const cases[] = {
      {"missing file", "", "NEW\r\n"},
      {"no mark", "A\r\n", "A\r\nNEW\r\n"},
      {"mark after the last line end", "A\r\n" + mark, "A\r\nNEW\r\n"},
      {"first of two marks", "A" + mark + "BCDEFGH" + mark, "ANEW\r\nFGH" + mark},
      {"mark with more bytes after it than are written", "A\r\n" + mark + "0123456789",
       "A\r\nNEW\r\n456789"},
      {"mark more than 128 bytes before the end", "A\r\n" + mark + behind,
       "A\r\n" + mark + behind + "NEW\r\n"},
      {"mark exactly 128 bytes before the end", "A" + mark + std::string(127, 'y'),
       "ANEW\r\n" + std::string(123, 'y')},
      {"mark 129 bytes before the end", "A" + mark + std::string(128, 'y'),
       "A" + mark + std::string(128, 'y') + "NEW\r\n"},
      {"only a mark", mark, "NEW\r\n"},
  };
  for (const Case& c : cases) {
    // This case must run with no file there at all, which an empty before alone would not say. The
    // string_view makes the comparison one of text, not of pointers.
    const bool missing = std::string_view(c.what) == "missing file";
    if (!missing) dir.write("LED00123.DAT", c.before);
    PALVERIN_ASSERT_OK_AND_ASSIGN(out, files.openForAppending("LED00123.DAT"));
    ASSERT_TRUE(files.writeLine(out, "NEW"));
    ASSERT_TRUE(files.closeFile(out));
    EXPECT_EQ(dir.read("LED00123.DAT"), c.after) << c.what;
    std::filesystem::remove(dir.path("LED00123.DAT"));
  }
}

TEST_F(TextWriteTest, AppendingToALowerCaseFileUsesThatFile) {
  dir.write("led00123.dat", "A\r\n");
  PALVERIN_ASSERT_OK_AND_ASSIGN(out, files.openForAppending("LED00123.DAT"));
  ASSERT_TRUE(files.writeLine(out, "B"));
  ASSERT_TRUE(files.closeFile(out));
  EXPECT_EQ(dir.read("led00123.dat"), "A\r\nB\r\n");
  // A new LED00123.DAT beside the old file would show here as a second entry.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"led00123.dat"});
}

TEST_F(TextWriteTest, ASecondWriteOrAppendOpeningOfAnOpenFileFailsWith55) {
  dir.makeDirectory("LEDGERS");
  dir.write("LEDGERS/LED00123.DAT", "A\r\n");
  PALVERIN_ASSERT_OK_AND_ASSIGN(append, files.openForAppending("LEDGERS\\LED00123.DAT"));
  // One path spelled three ways: as it was opened, in lower case with forward slashes, and through
  // a parent directory. Comparing the names as typed would miss the last two.
  const char* sameFile[] = {"LEDGERS\\LED00123.DAT", "ledgers/led00123.dat",
                            "LEDGERS\\..\\LEDGERS\\LED00123.DAT"};
  for (const char* name : sameFile) {
    EXPECT_EQ(files.openForWriting(name).error(), FailureKind::FileAlreadyOpen) << name;
    EXPECT_EQ(files.openForAppending(name).error(), FailureKind::FileAlreadyOpen) << name;
  }
  // The same host file under a name of another form.
  const std::string absolute = "C:\\LEDGERS\\LED00123.DAT";
  EXPECT_EQ(files.openForAppending(absolute).error(), FailureKind::FileAlreadyOpen);
  EXPECT_EQ(files.deleteFile(absolute).error(), FailureKind::FileAlreadyOpen);
  // Reading and record access are never refused on that account.
  PALVERIN_ASSERT_OK_AND_ASSIGN(reading, files.openForReading("LEDGERS\\LED00123.DAT"));
  PALVERIN_ASSERT_OK_AND_ASSIGN(record, files.openRecordFile("LEDGERS\\LED00123.DAT", 3));
  ASSERT_TRUE(files.writeLine(append, "B"));
  ASSERT_TRUE(files.closeFile(append));
  EXPECT_EQ(dir.read("LEDGERS/LED00123.DAT"), "A\r\nB\r\n") << "a refused opening changes nothing";
  // A file open for reading blocks a write opening too.
  EXPECT_EQ(files.openForWriting("LEDGERS\\LED00123.DAT").error(), FailureKind::FileAlreadyOpen);
  ASSERT_TRUE(files.closeAllFiles());
  EXPECT_FALSE(testing::isOpen(files, reading));
  EXPECT_FALSE(testing::isOpen(files, record));
  // Opening succeeds once more, so closing all files has also ended the refusals for this one.
  PALVERIN_ASSERT_OK_AND_ASSIGN(free, files.openForWriting("LEDGERS\\LED00123.DAT"));
  (void)free;
}

TEST_F(TextWriteTest, AReadOnlyFileIsNeitherWrittenNorAppendedNorDeleted) {
  dir.write("LOCKED.DAT", "keep\r\n");
  dir.makeReadOnly("LOCKED.DAT");
  // Opening for writing normally empties a file, so the refusal has to come before that; the bytes
  // are compared below.
  EXPECT_EQ(files.openForWriting("LOCKED.DAT").error(), FailureKind::PathFileAccessError);
  EXPECT_EQ(files.openForAppending("LOCKED.DAT").error(), FailureKind::PathFileAccessError);
  EXPECT_EQ(files.deleteFile("LOCKED.DAT").error(), FailureKind::PathFileAccessError);
  EXPECT_EQ(dir.read("LOCKED.DAT"), "keep\r\n");
  PALVERIN_ASSERT_OK_AND_ASSIGN(reading, files.openForReading("LOCKED.DAT"));
  EXPECT_EQ(*files.readLine(reading), "keep");
}

TEST_F(TextWriteTest, OpeningFailuresOfTheHost) {
  dir.makeDirectory("A.DAT");
  // A missing directory on the way is a path failure, while a directory standing where the file
  // should be is an access failure.
  EXPECT_EQ(files.openForWriting("NODIR\\X.DAT").error(), FailureKind::PathNotFound);
  EXPECT_EQ(files.openForAppending("NODIR\\X.DAT").error(), FailureKind::PathNotFound);
  EXPECT_EQ(files.openForWriting("A.DAT").error(), FailureKind::PathFileAccessError);
  EXPECT_EQ(files.openForAppending("A.DAT").error(), FailureKind::PathFileAccessError);
  dir.write("FILE.DAT", "");
  EXPECT_EQ(files.openForWriting("FILE.DAT\\X.DAT").error(), FailureKind::PathNotFound)
      << "a file where a directory is expected";
}

// All three ways of creating a file are tried with lower or mixed case names. The files exist
// although nothing was written, and the expected list is in name order, not the order of opening.
TEST_F(TextWriteTest, CreatedFilesGetUpperCaseNames) {
  PALVERIN_ASSERT_OK_AND_ASSIGN(out, files.openForWriting("ledger.new"));
  PALVERIN_ASSERT_OK_AND_ASSIGN(append, files.openForAppending("led00001.dat"));
  PALVERIN_ASSERT_OK_AND_ASSIGN(record, files.openRecordFile("Ledger.Ndx", 47));
  ASSERT_TRUE(files.closeAllFiles());
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"LED00001.DAT", "LEDGER.NDX", "LEDGER.NEW"}));
  (void)out, (void)append, (void)record;
}

TEST_F(TextWriteTest, DeleteFileRemovesExactlyThatFile) {
  dir.write("led00456.dat", "x");
  dir.write("LED00457.DAT", "y");
  EXPECT_TRUE(*files.fileExists("LED00456.DAT"));
  ASSERT_TRUE(files.deleteFile("LED00456.DAT"));
  EXPECT_FALSE(*files.fileExists("LED00456.DAT"));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"LED00457.DAT"});
  EXPECT_EQ(files.deleteFile("LED00456.DAT").error(), FailureKind::FileNotFound);
  EXPECT_EQ(files.deleteFile("NODIR\\LED00456.DAT").error(), FailureKind::PathNotFound);
  // A pattern is refused as a name, even though LED00457.DAT would match it.
  EXPECT_EQ(files.deleteFile("*.DAT").error(), FailureKind::BadFileName);
  dir.makeDirectory("SUB.DAT");
  EXPECT_EQ(files.deleteFile("SUB.DAT").error(), FailureKind::PathFileAccessError);
  // A directory does not count as an existing file, and a missing directory on the way gives a
  // plain false where deleting reports a failure.
  EXPECT_FALSE(*files.fileExists("SUB.DAT"));
  EXPECT_FALSE(*files.fileExists("NODIR\\X.DAT"));
}

TEST_F(TextWriteTest, SameFile) {
  dir.makeDirectory("LEDGERS");
  dir.write("LEDGERS/LEDGER.NDX", "");
  EXPECT_TRUE(*files.sameFile("LEDGERS\\LEDGER.NDX", "ledgers/ledger.ndx"));
  EXPECT_TRUE(*files.sameFile("LEDGERS\\LEDGER.NDX", "C:\\LEDGERS\\LEDGER.NDX"));
  EXPECT_FALSE(*files.sameFile("LEDGERS\\LEDGER.NDX", "LEDGERS\\LEDGER.OLD"));
  // Neither file exists, so the answer has to come from the names, with case ignored.
  EXPECT_TRUE(*files.sameFile("MISSING.DAT", "missing.dat"));
  EXPECT_EQ(files.sameFile("A*.DAT", "X.DAT").error(), FailureKind::BadFileName);
}

}  // namespace
}  // namespace palverin::testing
