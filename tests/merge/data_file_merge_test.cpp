/*
 * Checks the file side of a merge pass: showing the base's data file, appending the duplicates'
 * files to it and deleting them. These are separate calls that share a console, an open-file table
 * and a step trail, and their order matters: the base is shown and closed, then opened for
 * appending, and a duplicate is closed before it is deleted. A duplicate may be deleted only when
 * its lines are in the base or it has no file. The second fixture makes chosen host calls fail, to
 * see that an unmerged duplicate stays.
 */
#include "merge/data_file_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/pass_plan.h"
#include "support/console_rig.h"
#include "support/failing_host_files.h"
#include "support/ledger_dir.h"
#include "support/open_files.h"

namespace palverin {
namespace {

using testing::screenText;
using testing::rowText;

class DataFileMerge : public ::testing::Test, public testing::ConsoleRig {
 protected:
  LedgerFiles ledger() { return {console, dir.files(), steps}; }

  // The steps of one pass over the data files, as the run takes them: show and
  // open the base, then for each duplicate append, close and delete it. A
  // duplicate whose file is there but could not be merged stops the pass.
  Result<void> mergePass(std::string_view base, const std::vector<std::string>& duplicates,
                         std::string_view prefix = "") {
    (void)showBaseDataFile(ledger(), DataFile(prefix, base));
    // Done even when the showing failed, since a missing base is no reason to stop: the next call
    // creates it.
    PALVERIN_TRY(dir.files().closeAllFiles());
    const Result<TextFile> baseFile = openBaseForAppending(ledger(), DataFile(prefix, base));
    if (!baseFile) return fail(baseFile.error());
    for (const std::string& duplicate : duplicates) {
      // Asked before anything is opened, so that the base's own file is not taken as a source to
      // append and then delete.
      const Result<bool> same =
          isBaseDataFile(ledger().files, DataFile(prefix, base), DataFile(prefix, duplicate));
      if (!same) return fail(same.error());
      if (*same) continue;
      // Passed in by the caller so that the file can be closed here whatever the append returned.
      TextFile duplicateFile;
      const Result<void> appended =
          appendDuplicateDataFile(ledger(), DataFile(prefix, duplicate), *baseFile, duplicateFile);
      // Comes before the append's result is looked at, because the file may be open either way,
      // and an open file cannot be deleted.
      PALVERIN_TRY(dir.files().closeFile(duplicateFile));
      if (!appended) {
        const Result<bool> absent = duplicateDataFileAbsent(ledger(), DataFile(prefix, duplicate));
        // Only a definite "absent" lets the pass go on. If the file is there, or the question
        // itself fails, the append's failure is returned and the deletion below is not reached.
        if (!absent || !*absent) return appended;
      }
      (void)deleteDuplicateDataFile(ledger(), DataFile(prefix, duplicate));
    }
    return dir.files().closeAllFiles();
  }

  testing::LedgerDir dir;
};

TEST_F(DataFileMerge, ShowsTheBaseLinesAndNothingElse) {
  dir.write("LED00123.DAT", "FIRST LINE\r\n  SECOND, INDENTED\r\n\r\nLAST");
  ASSERT_TRUE(showBaseDataFile(ledger(), DataFile("", "00123")));
  EXPECT_EQ(screenText(console.screen()), "FIRST LINE\n  SECOND, INDENTED\n\nLAST");
  // Closed again: a writing opening is not refused.
  EXPECT_TRUE(dir.files().openForAppending("LED00123.DAT"));
}

// The two halves belong together: showing reports FileNotFound without creating anything, and a
// pass with no duplicates still leaves an empty base file behind.
TEST_F(DataFileMerge, AMissingBaseShowsNothingAndIsCreatedForAppending) {
  const Result<void> shown = showBaseDataFile(ledger(), DataFile("", "00123"));
  ASSERT_FALSE(shown);
  EXPECT_EQ(shown.error(), FailureKind::FileNotFound);
  EXPECT_EQ(screenText(console.screen()), "");
  ASSERT_TRUE(mergePass("00123", {}));
  EXPECT_TRUE(dir.exists("LED00123.DAT"));
  EXPECT_EQ(dir.read("LED00123.DAT"), "");
}

TEST_F(DataFileMerge, DuplicatesAreAppendedShownAndDeletedInOrder) {
  dir.write("LED00456.DAT", "456 A\r\n456 B\r\n");
  dir.write("LED00789.DAT", "789 A\r\n");
  ASSERT_TRUE(mergePass("00123", {"00456", "00789"}));
  EXPECT_EQ(dir.read("LED00123.DAT"), "456 A\r\n456 B\r\n789 A\r\n");
  EXPECT_FALSE(dir.exists("LED00456.DAT"));
  EXPECT_FALSE(dir.exists("LED00789.DAT"));
  EXPECT_EQ(screenText(console.screen()), "456 A\n456 B\n789 A");
}

// The base ends in an end-of-file mark. Appended lines take the mark's place, while a duplicate
// that adds nothing leaves it where it was.
TEST_F(DataFileMerge, WhatEachDuplicateFileAddsToTheBase) {
  struct Case {
    std::string name;
    std::string duplicateBytes;
    std::string appended;
    std::string shown;
  };
  // In the table, an unfinished last line gains a CR LF, and reading stops at the mark, so C and D
  // are dropped. The NUL case gives its length, 5, because a plain literal would end at the NUL.
  const Case cases[] = {
      {"empty file", "", "", ""},
      {"last line without line end", "A\r\nB", "A\r\nB\r\n", "A\nB"},
      {"end-of-file mark", "A\r\nB\x1A" "C\r\nD\r\n", "A\r\nB\r\n", "A\nB"},
      {"mark at the start", "\x1A" "A\r\n", "", ""},
      {"NUL bytes dropped", std::string("A\0B\r\n", 5), "AB\r\n", "AB"},
      {"lone CR ends a line", "A\rB\r\n", "A\r\nB\r\n", "A\nB"},
  };
  for (const Case& c : cases) {
    // A directory, console and trail of its own for each case, so that neither files nor screen
    // rows carry over to the next.
    testing::LedgerDir fresh;
    fresh.write("LED00123.DAT", "BASE\r\n\x1A");
    fresh.write("LED00456.DAT", c.duplicateBytes);
    testing::ScriptedKeys noKeys;
    Console view{noKeys, renderer, clock};
    StepTrail noSteps{noKeys};
    const LedgerFiles files{view, fresh.files(), noSteps};
    const Result<TextFile> base = openBaseForAppending(files, DataFile("", "00123"));
    ASSERT_TRUE(base) << c.name;
    TextFile duplicateFile;
    // The check that follows reads the base while it is still open. It compares just the 6 bytes
    // of "BASE\r\n" and the appended ones, since an old mark may still stand behind them.
    ASSERT_TRUE(appendDuplicateDataFile(files, DataFile("", "00456"), *base, duplicateFile)) << c.name;
    // Already on disk before anything is closed.
    EXPECT_EQ(fresh.read("LED00123.DAT").substr(0, 6 + c.appended.size()), "BASE\r\n" + c.appended)
        << c.name;
    ASSERT_TRUE(fresh.files().closeFile(duplicateFile)) << c.name;
    ASSERT_TRUE(deleteDuplicateDataFile(files, DataFile("", "00456"))) << c.name;
    ASSERT_TRUE(fresh.files().closeAllFiles()) << c.name;
    // With "A\r\nB" the base ends as "BASE\r\nA\r\nB\r\n", without a mark; with an empty duplicate
    // it is still "BASE\r\n\x1A".
    EXPECT_EQ(fresh.read("LED00123.DAT"), "BASE\r\n" + c.appended + (c.appended.empty() ? "\x1A" : ""))
        << c.name;
    EXPECT_FALSE(fresh.exists("LED00456.DAT")) << c.name;
    EXPECT_EQ(screenText(view.screen()), c.shown) << c.name;
  }
}

// The files written here are the ones a careless name match would hit: "0012*" and "0012?" as
// patterns fit LED00120.DAT, and "004560" cut to eight characters gives LED00456.
TEST_F(DataFileMerge, DuplicatesWithoutAFileChangeNothing) {
  dir.write("LED00123.DAT", "BASE\r\n");
  dir.write("LED00120.DAT", "OTHER\r\n");
  dir.write("LED0012.DAT", "SHORT NAME\r\n");
  dir.write("LED00456.DAT", "456\r\n");
  struct Case {
    std::string duplicate;
    // What the append returns for this number, and below it what the deletion returns.
    FailureKind onOpen;
    FailureKind onDelete;
  };
  const Case cases[] = {
      {"00999", FailureKind::FileNotFound, FailureKind::FileNotFound},
      {"0012*", FailureKind::BadFileName, FailureKind::BadFileName},
      {"0012?", FailureKind::BadFileName, FailureKind::BadFileName},
      {"*", FailureKind::BadFileName, FailureKind::BadFileName},
      {"004560", FailureKind::BadFileName, FailureKind::BadFileName},
      {"00.45", FailureKind::BadFileName, FailureKind::BadFileName},
      {"0\\456", FailureKind::BadFileName, FailureKind::BadFileName},
  };
  const Result<TextFile> base = openBaseForAppending(ledger(), DataFile("", "00123"));
  ASSERT_TRUE(base);
  for (const Case& c : cases) {
    TextFile duplicateFile;
    const Result<void> appended = appendDuplicateDataFile(ledger(), DataFile("", c.duplicate), *base, duplicateFile);
    ASSERT_FALSE(appended) << c.duplicate;
    EXPECT_EQ(appended.error(), c.onOpen) << c.duplicate;
    EXPECT_FALSE(testing::isOpen(dir.files(), duplicateFile)) << c.duplicate;
    // A name the rules refuse counts as absent just like a missing file, so a pass skips such a
    // duplicate instead of stopping.
    EXPECT_EQ(duplicateDataFileAbsent(ledger(), DataFile("", c.duplicate)), Result<bool>(true)) << c.duplicate;
    const Result<void> deleted = deleteDuplicateDataFile(ledger(), DataFile("", c.duplicate));
    ASSERT_FALSE(deleted) << c.duplicate;
    EXPECT_EQ(deleted.error(), c.onDelete) << c.duplicate;
  }
  // The base was open for appending all along; closing it with nothing appended must not change
  // its bytes.
  ASSERT_TRUE(dir.files().closeAllFiles());
  EXPECT_EQ(dir.read("LED00123.DAT"), "BASE\r\n");
  for (const char* kept : {"LED00120.DAT", "LED0012.DAT", "LED00456.DAT"})
    EXPECT_TRUE(dir.exists(kept)) << kept;
  EXPECT_EQ(screenText(console.screen()), "");
}

// The first round deletes the file, so the second append fails, the file is found absent, and the
// pass goes on to a normal end.
TEST_F(DataFileMerge, TheSameDuplicateTwiceIsMergedOnce) {
  dir.write("LED00456.DAT", "456\r\n");
  ASSERT_TRUE(mergePass("00123", {"00456", "00456"}));
  EXPECT_EQ(dir.read("LED00123.DAT"), "456\r\n");
  EXPECT_EQ(screenText(console.screen()), "456");
}

TEST_F(DataFileMerge, TheBasesOwnFileIsNoDuplicate) {
  struct Case {
    std::string base;
    std::string duplicate;
    bool same;
  };
  // Case does not matter in the comparison. "001230" is not even the same as itself: its name is
  // too long to be a file's, and the answer is false, not a failure. None of these files exists
  // yet, so the names alone decide.
  const Case cases[] = {
      {"00123", "00123", true},   {"0001a", "0001A", true},  {"0001A", "0001a", true},
      {"00123", "00124", false},  {"00123", "001230", false}, {"001230", "001230", false},
      {"00123", "0012*", false},
  };
  for (const Case& c : cases) {
    const Result<bool> same = isBaseDataFile(ledger().files, DataFile("", c.base), DataFile("", c.duplicate));
    ASSERT_TRUE(same) << c.base << " " << c.duplicate;
    EXPECT_EQ(*same, c.same) << c.base << " " << c.duplicate;
  }
  dir.write("LED0001A.DAT", "BASE\r\n");
  // The pass skips the only duplicate, so the base is neither doubled nor deleted.
  ASSERT_TRUE(mergePass("0001a", {"0001A"}));
  EXPECT_EQ(dir.read("LED0001A.DAT"), "BASE\r\n");
}

// A file of the same name lies outside the prefixed directory. It shows that appending and
// deleting both follow the prefix, as does creating, since no base appears there either.
TEST_F(DataFileMerge, APrefixedDirectoryHoldsEveryFile) {
  dir.write("LEDGERS/LED00123.DAT", "BASE\r\n");
  dir.write("LEDGERS/LED00456.DAT", "456\r\n");
  dir.write("LED00456.DAT", "NOT THIS ONE\r\n");
  ASSERT_TRUE(mergePass("00123", {"00456"}, "C:\\LEDGERS\\"));
  EXPECT_EQ(dir.read("LEDGERS/LED00123.DAT"), "BASE\r\n456\r\n");
  EXPECT_FALSE(dir.exists("LEDGERS/LED00456.DAT"));
  EXPECT_EQ(dir.read("LED00456.DAT"), "NOT THIS ONE\r\n");
  EXPECT_FALSE(dir.exists("LED00123.DAT"));
  EXPECT_EQ(screenText(console.screen()), "BASE\n456");
}

// Appending and deleting succeed or fail independently: after this the text stands in both files.
// The base is read while still open, as the append has already put the lines on disk.
TEST_F(DataFileMerge, AReadOnlyDuplicateIsAppendedButStays) {
  dir.write("LED00456.DAT", "456\r\n");
  dir.makeReadOnly("LED00456.DAT");
  const Result<TextFile> base = openBaseForAppending(ledger(), DataFile("", "00123"));
  ASSERT_TRUE(base);
  TextFile duplicateFile;
  ASSERT_TRUE(appendDuplicateDataFile(ledger(), DataFile("", "00456"), *base, duplicateFile));
  ASSERT_TRUE(dir.files().closeFile(duplicateFile));
  const Result<void> deleted = deleteDuplicateDataFile(ledger(), DataFile("", "00456"));
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error(), FailureKind::PathFileAccessError);
  EXPECT_EQ(dir.read("LED00456.DAT"), "456\r\n");
  EXPECT_EQ(dir.read("LED00123.DAT"), "456\r\n");
}

// Leaves out the closing that mergePass does first. The table then refuses the deletion, although
// the append itself went well.
TEST_F(DataFileMerge, AnOpenDuplicateIsNotDeleted) {
  dir.write("LED00456.DAT", "456\r\n");
  const Result<TextFile> base = openBaseForAppending(ledger(), DataFile("", "00123"));
  ASSERT_TRUE(base);
  TextFile duplicateFile;
  ASSERT_TRUE(appendDuplicateDataFile(ledger(), DataFile("", "00456"), *base, duplicateFile));
  const Result<void> deleted = deleteDuplicateDataFile(ledger(), DataFile("", "00456"));
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error(), FailureKind::FileAlreadyOpen);
  EXPECT_TRUE(dir.exists("LED00456.DAT"));
}

// Every matching call from the nth on fails.
testing::FailingHostFiles::Rule fromNth(testing::HostCall call, FailureKind kind, int nth,
                                        std::optional<std::string> name = {},
                                        std::size_t bytesPlaced = 0) {
  // The true makes the failure last, so a repeated call cannot get past it.
  return {call, kind, nth, true, std::move(name), bytesPlaced, 0};
}

// The same steps over host files that fail where a test says.
class DataFileMergeFailing : public ::testing::Test, public testing::ConsoleRig {
 protected:
  void SetUp() override {
    dir.write("LED00123.DAT", "BASE\r\n");
    // Two lines of 602 bytes, 1204 in all.
    dir.write("LED00456.DAT", std::string(600, 'A') + "\r\n" + std::string(600, 'B') + "\r\n");
  }
  // Appends 00456 to 00123 and deletes it only when the duplicate file is absent
  // or the append succeeded, as the run decides; closes everything.
  Result<void> appendThenDelete() {
    // Uses table, not dir.files(), so that the host calls go through the failing layer.
    const LedgerFiles ledger{console, table, steps};
    const Result<TextFile> base = openBaseForAppending(ledger, DataFile("", "00123"));
    if (!base) return fail(base.error());
    TextFile duplicateFile;
    const Result<void> appended = appendDuplicateDataFile(ledger, DataFile("", "00456"), *base, duplicateFile);
    (void)table.closeFile(duplicateFile);
    if (!appended) {
      // The kind of the append's failure is not enough to go by, because a refused opening can
      // also say "not found". The file is deleted only if this check succeeds and answers true.
      const Result<bool> absent = duplicateDataFileAbsent(ledger, DataFile("", "00456"));
      if (absent && *absent) (void)deleteDuplicateDataFile(ledger, DataFile("", "00456"));
    } else {
      (void)deleteDuplicateDataFile(ledger, DataFile("", "00456"));
    }
    (void)table.closeAllFiles();
    // The append's own result; the outcomes of closing and deleting are dropped, so tests look for
    // the file instead.
    return appended;
  }

  testing::LedgerDir dir;
  // The order of these members matters: the layer wraps the directory's host files and the table
  // wraps the layer, so they are built in this order and destroyed in reverse.
  testing::FailingHostFiles failing{dir.host()};
  FileTable table{failing};
};

// The "sync fails" case below gets its error from the append itself, which places the sync inside
// the append and thus ahead of the deletion.
TEST_F(DataFileMergeFailing, TheBaseIsSyncedBeforeTheAppendReturns) {
  ASSERT_TRUE(appendThenDelete());
  EXPECT_GE(failing.calls(testing::HostCall::Sync), 1);
  EXPECT_FALSE(dir.exists("LED00456.DAT"));
}

TEST_F(DataFileMergeFailing, ADuplicateThatCouldNotBeMergedStays) {
  const std::string duplicate = dir.read("LED00456.DAT");
  struct Case {
    std::string name;
    testing::FailingHostFiles::Rule rule;
  };
  // The opening rules name the duplicate's file. Without the name, the base's opening, which comes
  // first, would be the one to fail.
  const Case cases[] = {
      // Open failures are reported as "not found" too; the file is still there.
      {"open refused", fromNth(testing::HostCall::Open, FailureKind::FileNotFound, 1, "C:LED00456.DAT")},
      {"open locked", fromNth(testing::HostCall::Open, FailureKind::PermissionDenied, 1, "C:LED00456.DAT")},
      {"read fails", fromNth(testing::HostCall::ReadAt, FailureKind::DiskMediaError, 2)},
      {"disk full at once", fromNth(testing::HostCall::WriteAt, FailureKind::DiskFull, 1)},
      {"disk full midway", fromNth(testing::HostCall::WriteAt, FailureKind::DiskFull, 2, {}, 100)},
      {"sync fails", fromNth(testing::HostCall::Sync, FailureKind::DeviceIoError, 1)},
  };
  for (const Case& c : cases) {
    failing.clear();
    failing.add(c.rule);
    const Result<void> appended = appendThenDelete();
    ASSERT_FALSE(appended) << c.name;
    // The host's failure comes back unchanged, whichever call it struck.
    EXPECT_EQ(appended.error(), c.rule.kind) << c.name;
    EXPECT_EQ(dir.read("LED00456.DAT"), duplicate) << c.name;
    // A failed append may have left part of the duplicate in the base, so the next case gets a new
    // one.
    dir.write("LED00123.DAT", "BASE\r\n");
  }
}

TEST_F(DataFileMergeFailing, AFailedWriteOutStopsAtTheLineThatFilledTheBlock) {
  // Lines taken many at a time stop where lines taken one by one do: at the
  // line whose bytes no longer fit in the base's block. (The NUL bytes of
  // the first line, which are not written, make the base's blocks and the
  // duplicate's reads end apart.)
  std::string written = "FIRST\r\n";
  // Takes 1007 bytes in the duplicate but only 7 in the base.
  std::string lines = "FIRST" + std::string(1000, '\0') + "\r\n";
  std::string filling;  // the first line that ends past the block
  for (int i = 0; i < 3000; ++i) {
    const std::string line = "LINE " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 70), '.');
    lines += line + "\r\n";
    written += line + "\r\n";
    // A line that ends exactly at the block's end does not count; the first one past it does. No
    // line is empty, so an empty filling means "not found yet".
    if (filling.empty() && written.size() > kWriteBlockSize) filling = line;
  }
  // The base starts empty, so that its block fills from offset 0, as written does.
  dir.write("LED00123.DAT", "");
  dir.write("LED00456.DAT", lines);
  failing.add(fromNth(testing::HostCall::WriteAt, FailureKind::DiskFull, 1));
  const Result<void> appended = appendThenDelete();
  ASSERT_FALSE(appended);
  EXPECT_EQ(appended.error(), FailureKind::DiskFull);
  // The line that overflowed the block was echoed before the failure came back, and no later line
  // was.
  EXPECT_EQ(rowText(console.screen(), 23), filling);
  EXPECT_EQ(rowText(console.screen(), 24), "");
}

TEST_F(DataFileMergeFailing, AFailedShowingClosesTheBase) {
  // Longer than one read-ahead window, so that showing it needs a second read.
  std::string lines;
  // 120 lines of 602 bytes, 72240 in all.
  for (int i = 0; i < 120; ++i) lines += std::string(600, 'A') + "\r\n";
  dir.write("LED00123.DAT", lines);
  failing.add(fromNth(testing::HostCall::ReadAt, FailureKind::DiskMediaError, 2));
  const LedgerFiles ledger{console, table, steps};
  const Result<void> shown = showBaseDataFile(ledger, DataFile("", "00123"));
  ASSERT_FALSE(shown);
  EXPECT_EQ(shown.error(), FailureKind::DiskMediaError);
  // The rule lasts, so it is removed before the reopening; what is left to refuse it would be a
  // base still open in the table.
  failing.clear();
  EXPECT_TRUE(openBaseForAppending(ledger, DataFile("", "00123")));  // not refused as still open
}

}  // namespace
}  // namespace palverin
