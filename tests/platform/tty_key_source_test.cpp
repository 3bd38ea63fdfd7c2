/*
 * Types bytes into a pseudo-terminal and checks which keys TtyKeySource makes of them, and how
 * breaks, signals and read errors end a wait. Signal handlers belong to the whole process, so the
 * fixture installs them and clears break requests before each test, then undoes both afterwards.
 */
#include "platform/tty_key_source.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/break_signal.h"
#include "platform/pty_pair.h"

namespace palverin {
namespace {

using namespace std::chrono_literals;

struct TtyKeySourceTest : ::testing::Test {
  testing::PtyPair pty;
  TtyKeySource keys{pty.slave};

  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    installSignalHandlers();
    clearBreakRequests();
  }
  void TearDown() override {
    clearBreakRequests();
    restoreDefaultSignalHandlers();
  }

  // The key a wait gets when `signal` reaches this thread while it waits.
  Result<Key> nextKeySignalled(int signal, bool stopOnBreak) {
    // pthread_kill() aims at the waiting thread itself; a signal sent to the process could land on
    // the sender instead. The 50 ms give nextKey() time to start waiting.
    const pthread_t waiter = pthread_self();
    std::thread sender([waiter, signal] {
      std::this_thread::sleep_for(50ms);
      pthread_kill(waiter, signal);
    });
    Result<Key> key = keys.nextKey(stopOnBreak);
    sender.join();
    return key;
  }
};

TEST_F(TtyKeySourceTest, DecodesTypedSequencesInOrder) {
  pty.type("a\x1b[A\x1b[1;5D\r");
  EXPECT_EQ(keys.nextKey(true), Key::character('a'));
  EXPECT_EQ(keys.nextKey(true), Key::scan(scan::kUp));
  EXPECT_EQ(keys.nextKey(true), Key::scan(scan::kCtrlLeft));
  EXPECT_EQ(keys.nextKey(true), Key::character(13));
}

TEST_F(TtyKeySourceTest, LoneEscArrivesAfterItsTimeout) {
  pty.type("\x1b");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(keys.nextKey(true), Key::character(27));
  // A lone ESC may be the start of a sequence, so it must not be handed out before the timeout.
  EXPECT_GE(std::chrono::steady_clock::now() - start, TtyKeySource::kEscTimeout);
}

TEST_F(TtyKeySourceTest, PollNeverWaitsAndGivesTheEscOnceItsTimeHasPassed) {
  TtyKeySource slowEsc(pty.slave, 300ms);  // room for a slow machine
  EXPECT_EQ(slowEsc.pollKey().value(), std::optional<Key>{});
  pty.type("\x1b");
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(slowEsc.pollKey().value(), std::optional<Key>{});  // held: it may be a sequence
  // Together with the 20 ms before, this makes 370 ms since typing, past the 300 ms limit.
  std::this_thread::sleep_for(350ms);
  EXPECT_EQ(slowEsc.pollKey().value(), std::optional<Key>{Key::character(27)});
}

TEST_F(TtyKeySourceTest, BreakKeyRaisesTheBreakRequestAndStopsAWait) {
  pty.type("x");
  EXPECT_EQ(keys.nextKey(true), Key::character('x'));
  // The terminal is raw, so byte 3 arrives as input and raises no SIGINT. The "y" typed before it
  // stays queued for the later wait, and "z" follows it directly, so the break leaves no key
  // behind.
  pty.type("y\x1b\x03");
  EXPECT_EQ(keys.nextKey(true), fail(FailureKind::BreakRequested));  // at once, keys still waiting
  EXPECT_TRUE(keys.breakPending());
  EXPECT_FALSE(keys.terminationRequested());
  // A wait that does not stop for a break still takes the keys.
  EXPECT_EQ(keys.nextKey(false), Key::character('y'));
  pty.type("z");
  EXPECT_EQ(keys.nextKey(false), Key::character('z'));
}

TEST_F(TtyKeySourceTest, SigintWakesAWaitingNextKey) {
  EXPECT_EQ(nextKeySignalled(SIGINT, true), fail(FailureKind::BreakRequested));
  EXPECT_TRUE(keys.breakPending());
}

TEST_F(TtyKeySourceTest, TerminationEndsEvenAWaitThatIgnoresBreaks) {
  EXPECT_EQ(nextKeySignalled(SIGTERM, false), fail(FailureKind::BreakRequested));
  EXPECT_TRUE(keys.terminationRequested());
}

TEST_F(TtyKeySourceTest, AReadErrorEndsTheRunAsTheHostsRequestAndSaysWhy) {
  EXPECT_EQ(keys.readFailure(), "");
  // The read error happens in a child process, so its termination request cannot reach later
  // tests; the findings come back as one string.
  const std::string result = testing::inBackgroundGroup(pty, [](int terminal) {
    TtyKeySource background(terminal);
    std::string notes = background.nextKey(false) == fail(FailureKind::BreakRequested) ? "break " : "key ";
    notes += background.terminationRequested() ? "ended " : "going ";
    return notes + background.readFailure();
  });
  EXPECT_EQ(result, "break ended palverin: the keys cannot be read from the terminal: Input/output error\n");
}

TEST_F(TtyKeySourceTest, DiscardTypeAheadDropsWhatWasTyped) {
  pty.type("abc\x1b[A");
  // Gives all six bytes time to arrive before the first key is taken, so "bc" and the arrow are
  // there to be dropped.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(keys.nextKey(true), Key::character('a'));
  keys.discardTypeAhead();
  EXPECT_EQ(keys.pollKey().value(), std::optional<Key>{});
  pty.type("z");
  EXPECT_EQ(keys.nextKey(true), Key::character('z'));
}

}  // namespace
}  // namespace palverin
