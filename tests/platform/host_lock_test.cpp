// The lock on the ledger directory keeps a second process out.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "files/dos_name.h"
#include "platform/host_file_system.h"
#include "support/ledger_dir.h"

namespace palverin::testing {
namespace {

// Runs `work` in a child process and gives its exit status.
template <class Work>
int inChild(Work work) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(work());
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another copy of the program: its own host files over the same directory.
// Exits with 0 when it gets the lock, else with the failure number.
int lockInAnotherProcess(const LedgerDir& dir, std::string_view name) {
  return inChild([&] {
    DriveMap drives;
    drives.map('C', dir.root().string());
    PosixHostFiles other(dir.root().string(), drives);
    auto locked = other.lockDirectoryOf(*canonicalName(name));
    return locked ? 0 : static_cast<int>(locked.error()) & 0xFF;
  });
}

TEST(DirectoryLock, ASecondProcessIsRefusedWhileTheFirstHoldsTheLock) {
  LedgerDir dir;
  dir.makeDirectory("LEDGERS");
  dir.makeDirectory("OTHER");
  ASSERT_EQ(lockInAnotherProcess(dir, "LEDGERS\\LEDGER.NDX"), 0) << "free before anyone holds it";

  ASSERT_TRUE(dir.host().lockDirectoryOf(*canonicalName("C:\\LEDGERS\\LEDGER.NDX")));
  ASSERT_TRUE(dir.host().lockDirectoryOf(*canonicalName("ledgers\\ledger.ndx"))) << "held already";
  EXPECT_EQ(lockInAnotherProcess(dir, "LEDGERS\\LEDGER.NDX"), 70);
  EXPECT_EQ(lockInAnotherProcess(dir, "ledgers/LED00001.DAT"), 70) << "the directory, not the file";
  EXPECT_EQ(lockInAnotherProcess(dir, "OTHER\\LEDGER.NDX"), 0);
  EXPECT_EQ(dir.entries("LEDGERS"), std::vector<std::string>{}) << "no lock file appears";
}

TEST(DirectoryLock, TheLockEndsWithItsHolder) {
  LedgerDir dir;
  {
    DriveMap drives;
    drives.map('C', dir.root().string());
    PosixHostFiles holder(dir.root().string(), drives);
    ASSERT_TRUE(holder.lockDirectoryOf(*canonicalName("LEDGER.NDX")));
    EXPECT_EQ(lockInAnotherProcess(dir, "LEDGER.NDX"), 70);
  }
  EXPECT_EQ(lockInAnotherProcess(dir, "LEDGER.NDX"), 0);
}

// A run that has ended leaves its lock to the interpreter it handed it to,
// which ends with it: a new run waits for that, and is let in once it has.
TEST(DirectoryLock, ALockLeftToADeadRunsChildIsWaitedFor) {
  LedgerDir dir;
  const std::string ended = dir.path("ENDED").string();
  const int taker = inChild([&] {
    DriveMap drives;
    drives.map('C', dir.root().string());
    PosixHostFiles run(dir.root().string(), drives);
    if (!run.lockDirectoryOf(*canonicalName("LEDGER.NDX"))) return 1;
    // The child keeps the lock's descriptor, as the interpreter does.
    if (::fork() == 0) {
      ::usleep(300'000);
      ::close(::open(ended.c_str(), O_CREAT | O_WRONLY, 0600));
      ::_exit(0);
    }
    ::_exit(0);  // without closing: the child's copy stays
  });
  ASSERT_EQ(taker, 0);
  ASSERT_TRUE(dir.host().lockDirectoryOf(*canonicalName("LEDGER.NDX")));
  EXPECT_TRUE(std::filesystem::exists(ended)) << "let in while the dead run's child still held the lock";
}

TEST(DirectoryLock, AMissingDirectoryIsPathNotFound) {
  LedgerDir dir;
  EXPECT_EQ(dir.host().lockDirectoryOf(*canonicalName("NOWHERE\\LEDGER.NDX")).error(),
            FailureKind::PathNotFound);
}

}  // namespace
}  // namespace palverin::testing
