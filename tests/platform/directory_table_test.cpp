// Names looked up through the table of each directory: read once, kept
// current by the host's own changes, read again when anything else changed
// the directory. Files written straight through std::filesystem stand for
// another process.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/dos_name.h"
#include "platform/directory_table.h"
#include "platform/host_file_system.h"
#include "support/ledger_dir.h"

namespace palverin::testing {
namespace {

namespace fs = std::filesystem;

DosName named(std::string_view text) {
  auto name = canonicalName(text);
  EXPECT_TRUE(name) << text;
  return name.value_or(DosName{});
}

// The entry a name denotes, "-" when there is none.
std::string entryOf(PosixHostFiles& host, std::string_view name) {
  auto where = host.hostPathOf(named(name));
  if (!where) return "<" + std::to_string(static_cast<int>(where.error())) + ">";
  return where->exists ? where->entry : "-";
}

std::string contentOf(PosixHostFiles& host, std::string_view name) {
  auto file = host.open(named(name), HostOpen::Read);
  if (!file) return "<" + std::to_string(static_cast<int>(file.error())) + ">";
  std::string bytes(64, '\0');
  auto got = host.readAt(file->handle, 0, bytes);
  EXPECT_TRUE(host.close(file->handle));
  bytes.resize(got.value_or(0));
  return bytes;
}

struct DirectoryTableTest : ::testing::Test {
  LedgerDir dir;
  PosixHostFiles& host = dir.host();
  [[nodiscard]] std::size_t reads(std::string_view relative = "") const {
    return host.directoryReads(relative.empty() ? dir.root().string() : dir.path(relative).string());
  }
};

TEST_F(DirectoryTableTest, ANameMadeByAnotherProcessAfterTheReadingIsFound) {
  dir.write("led00001.dat", "");
  ASSERT_EQ(entryOf(host, "LED00002.DAT"), "-");
  ASSERT_EQ(reads(), 1u);
  EXPECT_EQ(entryOf(host, "LED00003.DAT"), "-") << "nothing changed: no second reading";
  EXPECT_EQ(reads(), 1u);

  dir.write("Led00002.Dat", "made meanwhile");
  EXPECT_EQ(entryOf(host, "LED00002.DAT"), "Led00002.Dat");
  EXPECT_EQ(contentOf(host, "led00002.dat"), "made meanwhile");
  dir.write("LEd00002.dat", "");
  EXPECT_EQ(entryOf(host, "LED00002.DAT"), "LEd00002.dat") << "the lowest spelling still wins";
  EXPECT_EQ(reads(), 1u) << "the host's reports carry the other process's changes";
}

// Another process makes led00050.dat while the program renames led00011.dat
// out of the directory: the table enters the program's own change and sees
// the other one too, so the name is found, not taken for a missing file;
// with the host's reports and with change times alone (the interpreter's).
TEST_F(DirectoryTableTest, ANameMadeWhileTheProgramMakesItsOwnChangeIsFound) {
  for (const ChangeReports reports : {ChangeReports::taken, ChangeReports::notTaken}) {
    SCOPED_TRACE(reports == ChangeReports::taken ? "reports taken" : "change times only");
    LedgerDir scratch;
    scratch.write("led00011.dat", "eleven");
    scratch.makeDirectory("LEDGER.UND");
    DirectoryTables tables(reports);
    const std::string root = scratch.root().string();
    ASSERT_EQ(tables.findWithoutCase(root, "LED00050.DAT"), std::nullopt);
    ASSERT_EQ(tables.readsOf(root), 1u);

    DirectoryTables::OwnChange rename = tables.beginChange(root);
    scratch.write("led00050.dat", "fifty");  // by the other process, within the change
    fs::rename(scratch.path("led00011.dat"), scratch.path("LEDGER.UND/00001-01.DAT"));
    rename.removed("led00011.dat");
    tables.endChange(rename);

    EXPECT_EQ(tables.findWithoutCase(root, "LED00050.DAT"), "led00050.dat");
    EXPECT_EQ(tables.findWithoutCase(root, "LED00011.DAT"), std::nullopt);
  }
}

TEST_F(DirectoryTableTest, AFileRenamedByAnotherProcessIsNotOpenedUnderItsOldName) {
  dir.write("ledger.ndx", "the index");
  ASSERT_EQ(entryOf(host, "LEDGER.NDX"), "ledger.ndx");

  fs::rename(dir.path("ledger.ndx"), dir.path("ledger.bak"));
  EXPECT_EQ(entryOf(host, "LEDGER.NDX"), "-");
  EXPECT_EQ(contentOf(host, "LEDGER.NDX"), "<53>");
  EXPECT_EQ(contentOf(host, "LEDGER.BAK"), "the index");

  fs::rename(dir.path("ledger.bak"), dir.path("Ledger.Ndx"));
  EXPECT_EQ(entryOf(host, "LEDGER.NDX"), "Ledger.Ndx");
  EXPECT_EQ(contentOf(host, "LEDGER.NDX"), "the index");
}

TEST_F(DirectoryTableTest, ADirectoryPutInThePlaceOfTheOneReadIsReadAfresh) {
  dir.write("books/ledger.ndx", "first");
  ASSERT_EQ(entryOf(host, "BOOKS\\LEDGER.NDX"), "ledger.ndx");
  fs::rename(dir.path("books"), dir.path("old"));
  dir.write("books/Ledger.ndx", "second");
  EXPECT_EQ(entryOf(host, "BOOKS\\LEDGER.NDX"), "Ledger.ndx");
  EXPECT_EQ(contentOf(host, "BOOKS\\LEDGER.NDX"), "second");
}

// Each change the host makes itself is entered in the table: a removed or
// renamed spelling is never offered again, a created temporary is known to
// the tidying, and the directory is never read a second time.
TEST_F(DirectoryTableTest, TheHostsOwnChangesKeepTheTableCurrent) {
  dir.write("ledger.ndx", "index");
  dir.write("led00002.dat", "two");
  ASSERT_EQ(entryOf(host, "LEDGER.NDX"), "ledger.ndx");

  ASSERT_TRUE(host.rename(named("LEDGER.NDX"), named("LEDGER.OLD")));
  EXPECT_EQ(entryOf(host, "LEDGER.NDX"), "-");
  ASSERT_TRUE(host.makeDirectory(named("LEDGER.UND")));
  ASSERT_TRUE(host.moveFile(named("LED00002.DAT"), named("LEDGER.UND\\00002.DAT"), std::nullopt));
  EXPECT_EQ(entryOf(host, "LED00002.DAT"), "-");
  ASSERT_TRUE(host.remove(named("LEDGER.OLD")));
  EXPECT_EQ(entryOf(host, "LEDGER.OLD"), "-");

  auto temporary = host.open(named("COPY0000.$$$"), HostOpen::CreateNew);
  ASSERT_TRUE(temporary);
  ASSERT_TRUE(host.close(temporary->handle));
  ASSERT_TRUE(host.removeUnheldFiles(named("X.DAT"), +[](std::string_view n) { return n.ends_with(".$$$"); }));
  EXPECT_FALSE(dir.exists("COPY0000.$$$"));

  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"LEDGER.UND"}));
  EXPECT_EQ(reads(), 1u);
  EXPECT_EQ(entryOf(host, "LEDGER.UND\\X.DAT"), "-");
  EXPECT_EQ(reads("LEDGER.UND"), 1u);
}

}  // namespace
}  // namespace palverin::testing
