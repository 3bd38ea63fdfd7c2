/*
 * Feeds raw bytes through a pipe to a StdinKeySource and compares the keys and failures that
 * nextKey and pollKey give back. Closing the write end turns an empty pipe into the end of the
 * input; while it stays open, an empty pipe only means that nothing has come yet. Break and
 * termination requests are kept outside the source, in state shared by the process, so they are
 * cleared before a source is tried. Read errors are provoked with a terminal read from the
 * background and with a directory.
 */
#include "platform/stdin_key_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/break_signal.h"
#include "platform/pty_pair.h"

namespace palverin {
namespace {

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    closeWriteEnd();
    ::close(fds[0]);
  }
  void send(const std::string& bytes) {
    [[maybe_unused]] auto written = ::write(fds[1], bytes.data(), bytes.size());
  }
  // May be called twice: the -1 keeps the destructor from closing a descriptor number that has
  // since been given to something else.
  void closeWriteEnd() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
};

TEST(StdinKeySource, BytesAreCharacterKeysAndNulPlusAByteIsAnExtendedKey) {
  clearBreakRequests();
  Pipe input;
  // The length 6 keeps the NUL bytes, at which a plain literal would end. NUL and H (72) make scan
  // code 72, NUL and 0x3b make scan code 59, and 0xe9 must not turn negative on its way to 233.
  input.send(std::string("A\r\x00H\x1b\x00", 6) + std::string(1, '\x3b') + "\xe9");
  input.closeWriteEnd();
  StdinKeySource keys(input.fds[0]);
  EXPECT_EQ(keys.nextKey(true), Key::character('A'));
  EXPECT_EQ(keys.nextKey(true), Key::character(13));
  EXPECT_EQ(keys.nextKey(true), Key::scan(72));
  EXPECT_EQ(keys.nextKey(true), Key::character(27));   // no Esc timeout: bytes are keys
  EXPECT_EQ(keys.pollKey().value(), std::optional<Key>{Key::scan(59)});
  EXPECT_EQ(keys.nextKey(true), Key::character(0xE9));
  EXPECT_EQ(keys.nextKey(true), fail(FailureKind::InputExhausted));
  EXPECT_EQ(keys.pollKey(), fail(FailureKind::InputExhausted));
}

// Not the end of the input but a failure to read it: the run ends as when the
// host asks for the end, and the reason is kept for standard error.
std::string afterReadFailure(int fd) {
  clearBreakRequests();
  StdinKeySource keys(fd);
  // With false a mere break would not stop the wait, so BreakRequested here stands for the end of
  // the run.
  std::string notes = keys.nextKey(false) == fail(FailureKind::BreakRequested) ? "break " : "key ";
  notes += keys.terminationRequested() ? "ended " : "going ";
  // The first source has left its request behind; without this, breakPending below would be true
  // whatever the second source did.
  clearBreakRequests();
  StdinKeySource polled(fd);
  const Result<std::optional<Key>> none = std::optional<Key>{};
  notes += polled.pollKey() == none && polled.breakPending() ? "polled " : "? ";
  clearBreakRequests();
  return notes + keys.readFailure();
}

TEST(StdinKeySource, AReadErrorIsNoEndOfInputButTheEndOfTheRun) {
  const std::string prefix = "break ended polled palverin: the keys cannot be read from standard input: ";
  testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  EXPECT_EQ(testing::inBackgroundGroup(pty, afterReadFailure), prefix + "Input/output error\n");
  // A directory can be opened for reading, but read() on it fails with EISDIR.
  const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  EXPECT_EQ(afterReadFailure(directory), prefix + "Is a directory\n");
  ::close(directory);
}

TEST(StdinKeySource, NulAtTheEndOfTheInputIsExhaustion) {
  clearBreakRequests();
  Pipe input;
  input.send(std::string(1, '\0'));
  input.closeWriteEnd();
  StdinKeySource keys(input.fds[0]);
  EXPECT_EQ(keys.nextKey(true), fail(FailureKind::InputExhausted));
}

TEST(StdinKeySource, PollDoesNotWaitForBytesNotYetWritten) {
  clearBreakRequests();
  Pipe input;
  StdinKeySource keys(input.fds[0]);
  // The write end is still open, so the answer is no key rather than InputExhausted.
  EXPECT_EQ(keys.pollKey().value(), std::optional<Key>{});
  input.send(std::string(1, '\0'));
  EXPECT_EQ(keys.pollKey().value(), std::optional<Key>{});  // the scan code has not come yet
  input.send("P");
  EXPECT_EQ(keys.pollKey().value(), std::optional<Key>{Key::scan(80)});
}

TEST(StdinKeySource, APendingBreakStopsAWaitThatAsksForIt) {
  clearBreakRequests();
  Pipe input;
  input.send("k");
  StdinKeySource keys(input.fds[0]);
  requestBreak();
  EXPECT_TRUE(keys.breakPending());
  EXPECT_EQ(keys.nextKey(true), fail(FailureKind::BreakRequested));
  // The refused wait took nothing from the input, and a wait with false passes over the break that
  // is still pending.
  EXPECT_EQ(keys.nextKey(false), Key::character('k'));
  clearBreakRequests();
}

}  // namespace
}  // namespace palverin
