// Ledger files are regular files: whatever else stands under a ledger file's
// name (a symlink, a FIFO, a device, a socket) is refused before anything is
// read, written, emptied or waited on, while the directories above the file
// may be links.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "support/ledger_dir.h"

namespace palverin::testing {
namespace {

namespace fs = std::filesystem;
using enum FailureKind;

template <class T>
Result<void> succeeded(const Result<T>& result) {
  if (!result) return fail(result.error());
  return {};
}

class RegularFilesOnlyTest : public LedgerDirTest {
 protected:
  // A socket bound under `relative`; the descriptor stays open for the test.
  void makeSocket(std::string_view relative) {
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket_, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string where = dir.path(relative).string();
    ASSERT_LT(where.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, where.c_str(), where.size() + 1);
    ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  }
  void TearDown() override {
    if (socket_ >= 0) ::close(socket_);
  }

  int socket_ = -1;
};

TEST_F(RegularFilesOnlyTest, EveryOpeningRefusesWhatIsNotARegularFile) {
  dir.write("ELSEWHERE/VICTIM", "not a ledger file\r\n");
  struct Entry {
    const char* what;
    std::function<void()> make;
  };
  const Entry entries[] = {
      {"symlink to a file", [&] { fs::create_symlink(dir.path("ELSEWHERE/VICTIM"), dir.path("LED00123.DAT")); }},
      {"dangling symlink", [&] { fs::create_symlink(dir.path("ELSEWHERE/MISSING"), dir.path("LED00123.DAT")); }},
      {"symlink to /dev/null", [&] { fs::create_symlink("/dev/null", dir.path("LED00123.DAT")); }},
      {"symlink to /dev/zero", [&] { fs::create_symlink("/dev/zero", dir.path("LED00123.DAT")); }},
      {"symlink to a directory", [&] { fs::create_directory_symlink(dir.path("ELSEWHERE"), dir.path("LED00123.DAT")); }},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(dir.path("LED00123.DAT").c_str(), 0666), 0); }},
      {"socket", [&] { makeSocket("LED00123.DAT"); }},
  };
  using Opening = std::function<Result<void>()>;
  const std::pair<const char*, Opening> openings[] = {
      {"openForReading", [&] { return succeeded(files.openForReading("LED00123.DAT")); }},
      {"openForWriting", [&] { return succeeded(files.openForWriting("LED00123.DAT")); }},
      {"openForAppending", [&] { return succeeded(files.openForAppending("LED00123.DAT")); }},
      {"openRecordFile", [&] { return succeeded(files.openRecordFile("LED00123.DAT", 47)); }},
  };
  for (const Entry& entry : entries) {
    entry.make();
    for (const auto& [name, open] : openings) {
      const Result<void> opened = open();
      ASSERT_FALSE(opened) << entry.what << ", " << name;
      EXPECT_EQ(opened.error(), PathFileAccessError) << entry.what << ", " << name;
    }
    ASSERT_TRUE(files.closeAllFiles());
    EXPECT_EQ(dir.read("ELSEWHERE/VICTIM"), "not a ledger file\r\n") << entry.what;
    EXPECT_FALSE(fs::exists(dir.path("ELSEWHERE/MISSING"))) << entry.what << ": created through the link";
    fs::remove(dir.path("LED00123.DAT"));
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
  }
}

// A dangling link is the entry of its name, not a reason to take another
// entry that matches without regard to case.
TEST_F(RegularFilesOnlyTest, ADanglingLinkIsTheEntryOfItsName) {
  fs::create_symlink(dir.path("MISSING"), dir.path("led00123.dat"));
  dir.write("Led00123.dat", "another file\r\n");
  EXPECT_EQ(files.openForReading("led00123.dat").error(), PathFileAccessError);
}

TEST_F(RegularFilesOnlyTest, TheDirectoriesAboveTheFileMayBeLinks) {
  dir.write("VOLUME/LEDGERS/LED00123.DAT", "kept elsewhere\r\n");
  fs::create_directory_symlink(dir.path("VOLUME/LEDGERS"), dir.path("LEDGERS"));
  PALVERIN_ASSERT_OK_AND_ASSIGN(text, files.openForReading("LEDGERS\\LED00123.DAT"));
  PALVERIN_ASSERT_OK_AND_ASSIGN(line, files.readLine(text));
  EXPECT_EQ(line, "kept elsewhere");
  PALVERIN_ASSERT_OK_AND_ASSIGN(appended, files.openForAppending("LEDGERS\\LED00456.DAT"));
  ASSERT_TRUE(files.writeLine(appended, "new"));
  ASSERT_TRUE(files.syncFile(appended));
  ASSERT_TRUE(files.closeAllFiles());
  EXPECT_EQ(dir.read("VOLUME/LEDGERS/LED00456.DAT"), "new\r\n");
}

TEST_F(RegularFilesOnlyTest, AFailedSyncIsAFailureEvenWhenTheHostSaysEinval) {
  // A descriptor of a device cannot be synchronised: that is no success.
  const int device = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(device, 0);
  const Result<void> synced = dir.host().sync(device);
  ::close(device);
  ASSERT_FALSE(synced);
  EXPECT_EQ(synced.error(), DeviceIoError);
}

}  // namespace
}  // namespace palverin::testing
