/*
 * Sends bytes through a PrinterPort into plain files, links, device nodes and a named pipe, and
 * checks both what arrives and which FailureKind comes back. Two plain functions are tested first:
 * one picks the printer's path, the other turns an errno and an optional status byte into a
 * failure. The fixture tests then expect failures of the same kinds from open and send, inside a
 * temporary directory that is made before each of them and removed after it.
 */
#include "platform/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace palverin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class PrinterPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps test processes that run at the same time out of each other's
    // directories.
    dir_ = fs::temp_directory_path() / ("palverin-printer-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  // remove_all deletes a symlink itself and does not follow it; this matters because one test
  // leaves a link to /dev in here.
  void TearDown() override { fs::remove_all(dir_); }

  [[nodiscard]] std::string path(const char* name) const { return (dir_ / name).string(); }

  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // A bare literal passed as `bytes` ends at its first NUL, so data that holds a NUL must come as
  // a std::string built with its length.
  static Result<void> sendAll(PrinterPort& port, std::string_view bytes) {
    for (char c : bytes) PALVERIN_TRY(port.send(static_cast<std::uint8_t>(c)));
    return {};
  }

  fs::path dir_;
};

TEST(PrinterPath, ComesFromTheEnvironmentOrIsTheFirstPort) {
  EXPECT_EQ(printerPathFor(nullptr), "/dev/lp0");
  EXPECT_EQ(printerPathFor(""), "/dev/lp0");
  EXPECT_EQ(printerPathFor("/tmp/printout"), "/tmp/printout");
}

TEST(PrinterFailure, MapsWriteErrorsAndTheStatusByte) {
  // Two of these lines report trouble by being clear, while LP_POUTPA reports it by being set:
  // ready is 0x98, out of paper is 0xB8, and an error is 0x90.
  constexpr std::uint8_t kReady = LP_PBUSY | LP_PSELECD | LP_PERRORP;  // not busy, on line, no error
  struct Case {
    int error;
    std::optional<std::uint8_t> status;
    FailureKind expected;
  } cases[] = {
      {ENOSPC, std::nullopt, FailureKind::OutOfPaper},
      {EIO, kReady | LP_POUTPA, FailureKind::OutOfPaper},
      {EIO, kReady & ~LP_PSELECD, FailureKind::DeviceTimeout},
      {EIO, kReady & ~LP_PERRORP, FailureKind::DeviceFault},
      {EIO, kReady & ~LP_PBUSY, FailureKind::DeviceTimeout},
      {EAGAIN, std::nullopt, FailureKind::DeviceTimeout},
      {EAGAIN, kReady, FailureKind::DeviceTimeout},
      {EIO, kReady, FailureKind::DeviceIoError},
      {EIO, std::nullopt, FailureKind::DeviceIoError},
      {EPIPE, std::nullopt, FailureKind::DeviceIoError},
  };
  for (const Case& c : cases) {
    // The status is printed as an int because a uint8_t would come out as a character; -1 stands
    // for no status byte.
    EXPECT_EQ(printerFailure(c.error, c.status), c.expected)
        << "errno " << c.error << " status " << (c.status ? int{*c.status} : -1);
  }
}

TEST_F(PrinterPortTest, AppendsToAPlainFileAcrossOpenings) {
  const std::string target = path("printout");
  // The unnamed stream is flushed and closed at the end of this statement, so "old" is in the file
  // before the port opens it.
  std::ofstream(target, std::ios::binary) << "old";
  PrinterPort port(target);
  ASSERT_TRUE(port.open());
  ASSERT_TRUE(sendAll(port, std::string("listing\r\n\0\xFF", 11)));
  ASSERT_TRUE(port.close());
  ASSERT_TRUE(port.open());
  ASSERT_TRUE(port.send(12));
  ASSERT_TRUE(port.close());
  // 3 bytes of "old", 11 of the listing with its NUL and 0xFF, and the form feed (12) sent after
  // the second opening make 15.
  EXPECT_EQ(contents(target), std::string("oldlisting\r\n\0\xFF\f", 15));
}

TEST_F(PrinterPortTest, CreatesAMissingFileInAnExistingDirectory) {
  const std::string target = path("new-printout");
  PrinterPort port(target);
  ASSERT_TRUE(port.open());
  ASSERT_TRUE(sendAll(port, "x"));
  ASSERT_TRUE(port.close());
  EXPECT_EQ(contents(target), "x");
}

TEST_F(PrinterPortTest, IsUnavailableWhenThereIsNoSuchPrinter) {
  const std::string fifo = path("fifo-without-reader");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string missingPort = "/dev/palverin-no-such-printer";
  // The cases are a missing parent directory, a directory, a pipe that nobody reads and a missing
  // name under /dev. A blocking open for writing would hang on the pipe.
  for (const std::string& target :
       {path("no-such-directory/printout"), dir_.string(), fifo, missingPort}) {
    PrinterPort port(target);
    EXPECT_EQ(port.open(), fail(FailureKind::DeviceUnavailable)) << target;
    EXPECT_EQ(port.send('x'), fail(FailureKind::DeviceUnavailable)) << target;
  }
  EXPECT_FALSE(fs::exists(missingPort));  // no file is made among the device nodes
}

// Whether a missing printer may be made as a file is judged where the file
// would really be: a link (or a linked directory) into /dev makes no file there.
TEST_F(PrinterPortTest, ALinkToAMissingDeviceNodeMakesNoFileAmongTheDevices) {
  const std::string missingPort = "/dev/palverin-no-such-port-" + dir_.filename().string();
  fs::create_symlink(missingPort, path("LPT1"));
  fs::create_directory_symlink("/dev", path("DEVICES"));
  for (const std::string& target : {path("LPT1"), path("DEVICES/") + fs::path(missingPort).filename().string()}) {
    PrinterPort port(target);
    EXPECT_EQ(port.open(), fail(FailureKind::DeviceUnavailable)) << target;
    const bool made = fs::exists(missingPort);
    // Removed before the check, so that a failing run leaves nothing behind in /dev.
    fs::remove(missingPort);
    EXPECT_FALSE(made) << target << " made a file among the device nodes";
  }
}

TEST_F(PrinterPortTest, ALinkToAMissingFileElsewhereMakesTheFileNotAnotherLink) {
  fs::create_directories(dir_ / "spool");
  fs::create_symlink(dir_ / "spool" / "printout", path("LPT1"));
  PrinterPort port(path("LPT1"));
  ASSERT_TRUE(port.open());
  ASSERT_TRUE(sendAll(port, "x"));
  ASSERT_TRUE(port.close());
  // is_symlink looks at the link itself, so this fails if the port put a plain file in the link's
  // place.
  EXPECT_TRUE(fs::is_symlink(path("LPT1")));
  EXPECT_EQ(contents((dir_ / "spool" / "printout").string()), "x");
}

TEST_F(PrinterPortTest, ReportsTheErrorsOfACharacterDevice) {
  PrinterPort sink("/dev/null");
  ASSERT_TRUE(sink.open());
  EXPECT_TRUE(sendAll(sink, "fine"));

  PrinterPort full("/dev/full");  // every write fails with ENOSPC
  ASSERT_TRUE(full.open());
  // Opening /dev/full succeeds, so the error can only come from the write. A port that merely
  // buffered the byte would report success here.
  EXPECT_EQ(full.send('x'), fail(FailureKind::OutOfPaper));
}

TEST_F(PrinterPortTest, PrintsIntoANamedPipe) {
  const std::string fifo = path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader must exist before the port opens the pipe, and O_NONBLOCK keeps this open from
  // waiting for a writer.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrinterPort port(fifo, 50ms);
  ASSERT_TRUE(port.open());
  ASSERT_TRUE(sendAll(port, "AB\r\n"));
  char received[8] = {};
  // The port is still open here, so the four bytes must have gone out without a close to flush
  // them.
  EXPECT_EQ(::read(reader, received, sizeof received), 4);
  EXPECT_EQ(std::string(received, 4), "AB\r\n");

  // A reader that takes nothing more: the printer has stalled. The wait hook
  // runs once before the wait, never while bytes go through.
  int waits = 0;
  port.setWaitHook([&waits] { ++waits; });
  ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
  Result<void> sent;
  int accepted = 0;
  // The pipe now holds about one page, so the loop ends after some 4096 bytes; the bound of 1 <<
  // 20 only stops a port that never reports the stall. The failing send is counted too: 4096 bytes
  // taken leave `accepted` at 4097.
  for (; accepted < 1 << 20 && sent; ++accepted) sent = port.send('s');
  EXPECT_EQ(sent, fail(FailureKind::DeviceTimeout));
  EXPECT_GT(accepted, 1000);
  EXPECT_EQ(waits, 1);

  // A reader that has gone: a failure, and the program lives on.
  ::close(reader);
  // Writing to a pipe without a reader raises SIGPIPE, which ends a process by default, so
  // reaching this result shows that the signal did not.
  EXPECT_EQ(port.send('x'), fail(FailureKind::DeviceIoError));
}

}  // namespace
}  // namespace palverin
