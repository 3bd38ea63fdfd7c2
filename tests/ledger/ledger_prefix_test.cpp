/*
 * Writes different contents to LEDGER.DAT, reads the directory prefix back and builds ledger file
 * names from it. The prefix is taken without any check of its own, so a bad one shows only when a
 * name built from it is opened. Reading can also create the file when it is missing, and it fails
 * when the file starts with the end-of-file mark or is a directory.
 */
#include "ledger/ledger_prefix.h"

#include <gtest/gtest.h>

#include <string>

#include "ledger/ledger_files.h"
#include "support/ledger_dir.h"

namespace palverin::testing {
namespace {

class ConfigReadTest : public LedgerDirTest {};

// A file of a single byte gives an empty prefix, while two bytes are already read as text. CR LF
// or the end-of-file mark ends the line; a lone LF does not and stays inside the prefix, and
// trailing blanks are kept.
TEST_F(ConfigReadTest, ThePrefixIsTheFirstLineExactlyAsRead) {
  struct Case {
    const char* what;
    std::string content;
    std::string prefix;
  } const cases[] = {
      {"empty", "", ""},
      {"one byte", "X", ""},
      {"one CR", "\r", ""},
      {"two bytes", "A:", "A:"},
      {"prefix with CR LF", "C:\\LEDGERS\\\r\nsecond line\r\n", "C:\\LEDGERS\\"},
      {"trailing blanks", "C:\\LEDGERS\\  \r\n", "C:\\LEDGERS\\  "},
      {"LF alone", "C:\\LEDGERS\\\nmore\r\n", "C:\\LEDGERS\\\nmore"},
      {"no line end", "/srv/ledgers/", "/srv/ledgers/"},
      {"empty first line", "\r\nC:\\X\\\r\n", ""},
      {"end-of-file mark after the line", "C:\\L\\\x1A" "junk", "C:\\L\\"},
  };
  for (const Case& c : cases) {
    dir.write("LEDGER.DAT", c.content);
    auto prefix = readDirectoryPrefix(files);
    ASSERT_TRUE(prefix) << c.what << ": failed with " << static_cast<int>(prefix.error());
    EXPECT_EQ(*prefix, c.prefix) << c.what;
    EXPECT_EQ(dir.read("LEDGER.DAT"), c.content) << c.what << ": the file is not changed";
  }
}

TEST_F(ConfigReadTest, BuiltNamesFollowThePrefix) {
  dir.write("LEDGER.DAT", "C:\\LEDGERS\\\r\n");
  auto prefix = readDirectoryPrefix(files);
  ASSERT_TRUE(prefix);
  EXPECT_EQ(fileNameFor(*prefix, "LEDGER.NDX"), "C:\\LEDGERS\\LEDGER.NDX");
  EXPECT_EQ(*ledgerDataFileName(*prefix, "00007"), "C:\\LEDGERS\\LED00007.DAT");

  // The LF becomes part of the prefix, so the read succeeds and the failure comes from opening the
  // name.
  dir.write("LEDGER.DAT", "C:\\LEDGERS\nX\r\n");
  prefix = readDirectoryPrefix(files);
  ASSERT_TRUE(prefix);
  EXPECT_EQ(files.openForReading(fileNameFor(*prefix, "LEDGER.NDX")).error(), FailureKind::BadFileName);

  // Without a closing backslash the name becomes C:\LEDGERSLEDGER.NDX, whose 13 characters before
  // the dot are more than the eight allowed.
  dir.write("LEDGER.DAT", "C:\\LEDGERS\r\n");
  prefix = readDirectoryPrefix(files);
  EXPECT_EQ(files.openRecordFile(fileNameFor(*prefix, "LEDGER.NDX"), 47).error(), FailureKind::BadFileName);
}

TEST_F(ConfigReadTest, AMissingFileIsCreatedEmptyAndThePrefixIsEmpty) {
  auto prefix = readDirectoryPrefix(files);
  ASSERT_TRUE(prefix);
  EXPECT_EQ(*prefix, "");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"LEDGER.DAT"});
  EXPECT_EQ(dir.read("LEDGER.DAT"), "");
}

TEST_F(ConfigReadTest, ALowerCaseConfigurationFileIsRead) {
  dir.write("ledger.dat", "C:\\X\\\r\n");
  EXPECT_EQ(*readDirectoryPrefix(files), "C:\\X\\");
  // The existing file is found whatever its case, so no second one in capitals is created.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"ledger.dat"});
}

TEST_F(ConfigReadTest, AFileBeginningWithTheEndOfFileMarkFails) {
  dir.write("LEDGER.DAT", "\x1A" "C:\\LEDGERS\\\r\n");
  auto prefix = readDirectoryPrefix(files);
  ASSERT_FALSE(prefix);
  EXPECT_EQ(prefix.error(), FailureKind::InputPastEndOfFile);
  PALVERIN_ASSERT_OK_AND_ASSIGN(probe, files.openForWriting("LEDGER.DAT"));
  (void)probe;  // nothing was left open by the failed read
}

TEST_F(ConfigReadTest, AReadOnlyConfigurationFileIsRead) {
  dir.write("LEDGER.DAT", "C:\\X\\\r\n");
  dir.makeReadOnly("LEDGER.DAT");
  EXPECT_EQ(*readDirectoryPrefix(files), "C:\\X\\");
}

TEST_F(ConfigReadTest, ADirectoryNamedLikeTheConfigurationFileFails) {
  dir.makeDirectory("LEDGER.DAT");
  EXPECT_EQ(readDirectoryPrefix(files).error(), FailureKind::PathFileAccessError);
}

}  // namespace
}  // namespace palverin::testing
