/*
 * Runs COPY through the interpreter over a temporary directory and checks the exit status, the
 * report on standard output and the files left behind. Together the tests hold the command to one
 * scheme: the bytes go into a fresh temporary named like COPY0000.$$$, which is synced and then
 * renamed over the destination, so that a failure on the way leaves the old destination whole.
 * Wrappers around the directory's host files bring about full disks, failed calls, hangs and
 * races; a test hands them to runOver. Many tests end by listing the directory, because a
 * forgotten temporary would show only there.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "command_fixture.h"
#include "files/forwarding_host_files.h"
#include "support/failing_host_files.h"

namespace palverin::testing {
namespace {

namespace fs = std::filesystem;

// In these tests a count line closes the report unless the number of parameters was wrong, when
// the message stands alone.
constexpr std::string_view kOneCopied = "        1 File(s) copied\r\n";
constexpr std::string_view kNoneCopied = "        0 File(s) copied\r\n";

// Long enough that a copy can be caught with its temporary partly written, which the killed-copy
// test relies on.
std::string everyByte() {
  std::string bytes;
  for (int round = 0; round < 3000; ++round)
    for (int byte = 0; byte < 256; ++byte) bytes.push_back(static_cast<char>(byte));
  return bytes;  // 768,000 bytes, 0x1A and NUL among them, no line end added
}

using CopyTest = InterpreterTest;

// Host files that answer "not there" for every temporary name, as if another
// program made that file between a look and the opening that follows it.
class TemporaryNamesLookFree final : public ForwardingHostFiles {
 public:
  using ForwardingHostFiles::ForwardingHostFiles;
  // Only this answer is false: an opening still reaches the real directory and meets the file that
  // is there.
  Result<bool> exists(const DosName& n) override {
    if (n.file.ends_with(".$$$")) return false;
    return ForwardingHostFiles::exists(n);
  }
  // As the host's own default does: from `exists`, so that temporaries look free here too.
  Result<EntryKind> kindOf(const DosName& n) override { return HostFiles::kindOf(n); }
};

TEST_F(CopyTest, CopiesByteForByteAndReplacesTheDestination) {
  dir.write("LEDGER.NDX", everyByte());
  dir.write("LEDGER.OLD", "an older and longer backup that must vanish entirely\r\n");
  EXPECT_EQ(run("COPY LEDGER.NDX LEDGER.OLD"), 0);
  EXPECT_EQ(out.text, kOneCopied);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both long strings when they differ.
  EXPECT_TRUE(dir.read("LEDGER.OLD") == everyByte());
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"LEDGER.NDX", "LEDGER.OLD"}));
}

TEST_F(CopyTest, NamesAreDosNamesAndSwitchesAnyCase) {
  dir.write("sub/Ledger.New", "abc\x1A");
  // The source is found although its entry is spelled in mixed case, and the new file gets its
  // name in upper case. The 0x1A at the end is copied even with /a given last.
  EXPECT_EQ(run("copy /b C:\\SUB\\LEDGER.NEW /y sub/ledger.ndx /V /a"), 0) << out.text;
  EXPECT_EQ(dir.read("sub/LEDGER.NDX"), "abc\x1A");
}

TEST_F(CopyTest, MissingSourceIsReportedAndNothingIsCreated) {
  EXPECT_EQ(run("COPY LEDGER.NDX LEDGER.OLD"), 53);
  EXPECT_EQ(out.text, "File not found - LEDGER.NDX\r\n" + std::string(kNoneCopied));
  EXPECT_TRUE(dir.entries().empty());
}

TEST_F(CopyTest, ASourceOntoItselfIsRefused) {
  dir.write("LEDGER.NDX", "x\r\n");
  // With a single parameter the destination takes the source's own name, so the last line is a
  // copy onto itself too.
  for (const char* line : {"COPY LEDGER.NDX LEDGER.NDX", "COPY ledger.ndx C:\\LEDGER.NDX",
                           "COPY LEDGER.NDX"}) {
    EXPECT_EQ(run(line), 5) << line;
    EXPECT_EQ(out.text, "File cannot be copied onto itself\r\n" + std::string(kNoneCopied)) << line;
  }
  // A hard link is the same file under another name, so comparing names is not enough to notice
  // it.
  fs::create_hard_link(dir.path("LEDGER.NDX"), dir.path("LINK.NDX"));
  EXPECT_EQ(run("COPY LEDGER.NDX LINK.NDX"), 5);
  EXPECT_EQ(dir.read("LEDGER.NDX"), "x\r\n");
}

TEST_F(CopyTest, AReadOnlyDestinationIsNotReplaced) {
  dir.write("LEDGER.NEW", "new\r\n");
  dir.write("LEDGER.NDX", "old\r\n");
  // A rename asks for write permission on the directory, not on the file it replaces, so COPY
  // itself has to refuse a read-only destination.
  dir.makeReadOnly("LEDGER.NDX");
  EXPECT_EQ(run("COPY LEDGER.NEW LEDGER.NDX"), 75);
  EXPECT_EQ(out.text, "Access denied\r\n" + std::string(kNoneCopied));
  EXPECT_EQ(dir.read("LEDGER.NDX"), "old\r\n");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"LEDGER.NDX", "LEDGER.NEW"}));
}

TEST_F(CopyTest, AReplacedDestinationKeepsItsPermissionBits) {
  dir.write("LEDGER.NEW", "new\r\n");
  dir.write("LEDGER.NDX", "old\r\n");
  fs::permissions(dir.path("LEDGER.NEW"), fs::perms::owner_all);
  // The source has rwx for its owner and the destination rw-r-----. The rename puts a new file in
  // place, so these bits must be carried over to it, and not those of the source.
  const auto kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(dir.path("LEDGER.NDX"), kept);
  EXPECT_EQ(run("COPY LEDGER.NEW LEDGER.NDX"), 0);
  EXPECT_EQ(dir.read("LEDGER.NDX"), "new\r\n");
  EXPECT_EQ(fs::status(dir.path("LEDGER.NDX")).permissions(), kept);
}

TEST_F(CopyTest, AFullDiskLeavesTheOldDestinationWhole) {
  dir.write("LEDGER.NEW", everyByte());
  dir.write("LEDGER.NDX", "the index as it was\r\n");
  FailingHostFiles failing(dir.host());
  // The disk fills while the temporary is being written, before the rename, so the old index is
  // still untouched.
  failing.diskFullFrom(2, 100);
  EXPECT_EQ(runOver(failing, "COPY LEDGER.NEW LEDGER.NDX"), 61);
  EXPECT_EQ(out.text, "Insufficient disk space\r\n" + std::string(kNoneCopied));
  EXPECT_EQ(dir.read("LEDGER.NDX"), "the index as it was\r\n");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"LEDGER.NDX", "LEDGER.NEW"}));
}

TEST_F(CopyTest, AFailedSyncOrRenameLeavesNoTemporaryFile) {
  dir.write("LEDGER.NEW", "new\r\n");
  dir.write("LEDGER.NDX", "old\r\n");
  // Both calls come after the bytes are written, when a complete temporary exists; either failure
  // has to remove it again.
  for (HostCall call : {HostCall::Sync, HostCall::Rename}) {
    FailingHostFiles failing(dir.host());
    failing.failOn(call, FailureKind::DeviceIoError);
    EXPECT_EQ(runOver(failing, "COPY LEDGER.NEW LEDGER.NDX"), 57);
    EXPECT_EQ(out.text, "Device I/O error\r\n" + std::string(kNoneCopied));
    EXPECT_EQ(dir.read("LEDGER.NDX"), "old\r\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"LEDGER.NDX", "LEDGER.NEW"}));
  }
}

TEST_F(CopyTest, TheTemporaryFileIsCreatedAfreshAndNeverAnExistingOne) {
  dir.write("LEDGER.NEW", "new\r\n");
  dir.write("LEDGER.NDX", "old\r\n");
  // This is the first temporary's name in lower case: the same file to a DOS name lookup, another
  // one to a case-sensitive file system. Whatever name the copy settles on, these bytes must
  // survive.
  dir.write("copy0000.$$$", "another program's file\r\n");
  TemporaryNamesLookFree racing(dir.host());
  EXPECT_EQ(runOver(racing, "COPY LEDGER.NEW LEDGER.NDX"), 0) << out.text;
  EXPECT_EQ(dir.read("LEDGER.NDX"), "new\r\n");
  EXPECT_EQ(dir.read("copy0000.$$$"), "another program's file\r\n");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"LEDGER.NDX", "LEDGER.NEW", "copy0000.$$$"}));
}

// The rename puts the copy in the place of a link: the link's target is never
// written, and a dangling link's target is never created.
TEST_F(CopyTest, ALinkAsDestinationIsReplacedNotWrittenThrough) {
  dir.write("LEDGER.NEW", "new\r\n");
  dir.write("ELSEWHERE/VICTIM", "someone else's file\r\n");
  fs::create_symlink(dir.path("ELSEWHERE/VICTIM"), dir.path("LEDGER.NDX"));
  fs::create_symlink(dir.path("ELSEWHERE/MISSING"), dir.path("LEDGER.OLD"));
  for (const char* line : {"COPY LEDGER.NEW LEDGER.NDX", "COPY LEDGER.NEW LEDGER.OLD"}) {
    EXPECT_EQ(run(line), 0) << line << out.text;
    EXPECT_EQ(out.text, kOneCopied) << line;
  }
  for (const char* name : {"LEDGER.NDX", "LEDGER.OLD"}) {
    // symlink_status does not follow links, so a link still in place would be seen as a link and
    // not as the file it points to.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path(name)))) << name;
    EXPECT_EQ(dir.read(name), "new\r\n") << name;
  }
  EXPECT_EQ(dir.read("ELSEWHERE/VICTIM"), "someone else's file\r\n");
  EXPECT_EQ(dir.entries("ELSEWHERE"), std::vector<std::string>{"VICTIM"});
}

TEST_F(CopyTest, ALinkAsSourceIsRefused) {
  // The target is an ordinary readable file, so the refusal can only be due to the link.
  dir.write("ELSEWHERE/VICTIM", "someone else's file\r\n");
  fs::create_symlink(dir.path("ELSEWHERE/VICTIM"), dir.path("LED00456.DAT"));
  EXPECT_EQ(run("COPY LED00456.DAT LED00457.DAT"), 75);
  EXPECT_EQ(out.text, "Path/File access error\r\n" + std::string(kNoneCopied));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"ELSEWHERE", "LED00456.DAT"}));
}

TEST_F(CopyTest, AFailureRightAfterTheTemporaryIsMadeLeavesNoTemporary) {
  dir.write("LEDGER.NEW", "new\r\n");
  dir.write("LEDGER.NDX", "old\r\n");
  FailingHostFiles failing(dir.host());
  // The error strikes when the temporary exists but the copy has barely begun, so the cleanup must
  // already be in force from the opening on.
  failing.failAfterOpening("C:COPY0000.$$$", FailureKind::DeviceIoError);
  EXPECT_EQ(runOver(failing, "COPY LEDGER.NEW LEDGER.NDX"), 57);
  EXPECT_EQ(out.text, "Device I/O error\r\n" + std::string(kNoneCopied));
  EXPECT_EQ(dir.read("LEDGER.NDX"), "old\r\n");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"LEDGER.NDX", "LEDGER.NEW"}));
}

// A temporary that no running copy holds is a leftover and goes; one that is
// held, or that is not spelled as this command spells its own, stays.
TEST_F(CopyTest, ACopyThatStartsRemovesStaleTemporariesOnly) {
  dir.write("LEDGER.NEW", "new\r\n");
  // The first two are leftovers, COPY0008 gets locked below, copy0001 is in lower case, and
  // COPYABCD has letters where the digits belong.
  for (const char* name : {"COPY0000.$$$", "COPY0007.$$$", "COPY0008.$$$", "copy0001.$$$", "COPYABCD.$$$"})
    dir.write(name, "left\r\n");
  // A flock lock belongs to the open file description, so this one stands in the way of the copy's
  // own opening even within the same process.
  const int held = ::open(dir.path("COPY0008.$$$").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // as a copy running beside this one holds its own
  EXPECT_EQ(run("COPY LEDGER.NEW LEDGER.NDX"), 0) << out.text;
  ::close(held);
  EXPECT_EQ(dir.read("LEDGER.NDX"), "new\r\n");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"COPY0008.$$$", "COPYABCD.$$$", "LEDGER.NDX",
                                                     "LEDGER.NEW", "copy0001.$$$"}));
  // The leftovers, the free temporary name and the new destination all came
  // from one reading of the directory.
  EXPECT_EQ(dir.host().directoryReads(dir.root().string()), 1u);
}

// A copy killed in the middle leaves its temporary; the next copy removes it.
TEST_F(CopyTest, TheTemporaryOfAKilledCopyGoesWithTheNextCopy) {
  dir.write("LEDGER.NEW", everyByte());
  dir.write("LEDGER.NDX", "old\r\n");
  // A real process is needed: a kill runs no cleanup, yet the kernel closes its descriptors and so
  // drops its lock, which marks the temporary as a leftover for the next copy.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so that it never returns into GoogleTest to run tests or
  // teardown that belong to the parent.
  if (child == 0) {
    FailingHostFiles failing(dir.host());
    failing.hangOn(HostCall::WriteAt, 2);
    ::_exit(runOver(failing, "COPY LEDGER.NEW LEDGER.NDX"));
  }
  // Waits until the temporary holds some bytes; the limit of 10 seconds keeps a child that never
  // gets there from blocking the run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(dir.exists("COPY0000.$$$") && fs::file_size(dir.path("COPY0000.$$$")) > 0) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A normal exit would mean that the copy had ended by itself before the signal came.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(dir.exists("COPY0000.$$$")) << "the copy was not killed in the middle";

  EXPECT_EQ(run("COPY LEDGER.NEW LEDGER.NDX"), 0) << out.text;
  EXPECT_TRUE(dir.read("LEDGER.NDX") == everyByte());
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"LEDGER.NDX", "LEDGER.NEW"}));
}

TEST_F(CopyTest, NameAndArgumentFailures) {
  dir.write("A.TXT", "a");
  struct Case {
    const char* line;
    int status;
    std::string report;
  };
  // TOOLONGNAME has 11 characters where a DOS name allows 8, and it is refused rather than cut to
  // fit.
  const Case cases[] = {
      {"COPY A.TXT NODIR\\B.TXT", 76, "Path not found\r\n" + std::string(kNoneCopied)},
      {"COPY A.TXT TOOLONGNAME.TXT", 64,
       "Invalid filename or file not found\r\n" + std::string(kNoneCopied)},
      {"COPY", 5, "Required parameter missing\r\n"},
      {"COPY A.TXT B.TXT C.TXT", 5, "Too many parameters - C.TXT\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.line), c.status) << c.line;
    EXPECT_EQ(out.text, c.report) << c.line;
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"A.TXT"});
}

}  // namespace
}  // namespace palverin::testing
