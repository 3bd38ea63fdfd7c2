/*
 * Checks the stage that pads a ledger index into LEDGER.NEW, sorts that copy and then replaces the
 * index, without starting a real command. The tests write an index into the test directory, call
 * prepare(), and compare the files, the screen rows, the recorded command lines and the step the
 * trail stopped at. The runner only records and answers, so the sorted and backup files are
 * checked through the command text. The last test calls runCommandLine directly, for the length
 * limit that the long-prefix test meets through prepare().
 */
#include "ledger/prepare_index.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/capture_renderer.h"
#include "support/console_rig.h"
#include "support/ledger_dir.h"

namespace palverin::testing {
namespace {

namespace fs = std::filesystem;

// 41 characters long, so behind 39 dots it ends exactly at column 80.
constexpr std::string_view kSortingText = "SORTING THE FILE FOR CHECKING PURPOSES...";

// Records every command line, with how many frames had been drawn when it
// came, and answers with the outcomes it was given (exit 0, no output after them).
class ScriptedRunner final : public CommandRunner {
 public:
  explicit ScriptedRunner(const CaptureRenderer& renderer) : renderer_(renderer) {}
  Result<CommandOutcome> run(std::string_view commandLine) override {
    lines.emplace_back(commandLine);
    presentsSeen.push_back(renderer_.presents());
    // Called after the line is recorded, so a command during which a break is requested still
    // counts as run.
    if (onRun) onRun();
    if (outcomes.empty()) return CommandOutcome{};
    // Copied out before the erase destroys the front element. Outcomes are used up in command
    // order: SORT, backup COPY, replacing COPY.
    auto next = outcomes.front();
    outcomes.erase(outcomes.begin());
    return next;
  }
  std::vector<std::string> lines;
  std::vector<int> presentsSeen;
  std::vector<Result<CommandOutcome>> outcomes;
  std::function<void()> onRun;

 private:
  const CaptureRenderer& renderer_;
};

class PrepareIndexTest : public LedgerDirTest, public ConsoleRig {
 protected:
  Result<void> prepare(std::string_view prefix) {
    return prepareIndex(prefix, console, files, runner, steps);
  }
  std::string row(int number) const { return rowText(console.screen(), number); }

  // Base classes are constructed before members, so the rig's renderer exists when the runner
  // binds its reference to it.
  ScriptedRunner runner{renderer};
};

TEST_F(PrepareIndexTest, PadsEveryLineToFortyFiveAndNeverShortens) {
  const std::string line44(44, 'x'), line45(45, 'y'), line60(60, 'z');
  // Six lines, counting the empty one and the last, which lacks a line end but gets one in the
  // copy. They account for the six dots expected on row 4.
  dir.write("LEDGER.NDX", line44 + "\r\n" + line45 + "\r\n\r\n" + line60 + "\r\n00001AB   \r\nlast");
  ASSERT_TRUE(prepare(""));
  EXPECT_EQ(dir.read("LEDGER.NEW"), line44 + " \r\n" + line45 + "\r\n" + std::string(45, ' ') +
                                        "\r\n" + line60 + "\r\n00001AB" + std::string(38, ' ') +
                                        "\r\nlast" + std::string(41, ' ') + "\r\n");
  EXPECT_EQ(row(1), "VELMORANTH HISTORICAL LEDGER REPAIR UTILITY");
  EXPECT_EQ(row(2), "CREATING LEDGER.NEW AS DUPLICATE OF PRIOR LEDGER.NDX");
  EXPECT_EQ(row(3), "PLEASE WAIT...");
  EXPECT_EQ(row(4), "......" + std::string(kSortingText));
  EXPECT_EQ(steps.current(), Step::PrepareReplacingCopy);
}

TEST_F(PrepareIndexTest, TheSortingTextFollowsTheDotsWhenItFits) {
  struct Case {
    int lines;
    std::vector<std::string> rows;  // rows 4 on
  };
  // 39 dots plus 41 characters make 80 and stay on one row; 40 plus 41 make 81, so the text moves
  // whole to the next row. At 85 lines the dots wrap after 80 and the text follows the remaining
  // 5.
  const Case cases[] = {
      {0, {std::string(kSortingText), ""}},
      {3, {"..." + std::string(kSortingText), ""}},
      {39, {std::string(39, '.') + std::string(kSortingText), ""}},
      {40, {std::string(40, '.'), std::string(kSortingText)}},
      {85, {std::string(80, '.'), "....." + std::string(kSortingText)}},
  };
  for (const Case& c : cases) {
    std::string index;
    for (int i = 0; i < c.lines; ++i) index += "00001TEXT\r\n";
    dir.write("LEDGER.NDX", index);
    // Row 4 is only the dots' row on a fresh screen, so the previous case's text has to go first.
    console.clearWindow();
    ASSERT_TRUE(prepare("")) << c.lines;
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(row(4 + static_cast<int>(i)), c.rows[i]) << c.lines << " lines, row " << 4 + i;
  }
}

TEST_F(PrepareIndexTest, BuildsTheThreeCommandLinesExactly) {
  dir.write("LEDGER.NDX", "00001A\r\n");
  dir.write("SUB/LEDGER.NDX", "00001A\r\n");
  ASSERT_TRUE(prepare(""));
  ASSERT_TRUE(prepare("SUB\\"));
  // SORT /+6 compares from column 6, past the five-digit number that starts an index line. The
  // prefix stands before each file name, on both sides of the redirection too.
  EXPECT_EQ(runner.lines, (std::vector<std::string>{
                              "SORT /+6 <LEDGER.NEW >LEDGER.SRT",
                              "COPY LEDGER.NDX LEDGER.OLD",
                              "COPY LEDGER.NEW LEDGER.NDX",
                              "SORT /+6 <SUB\\LEDGER.NEW >SUB\\LEDGER.SRT",
                              "COPY SUB\\LEDGER.NDX SUB\\LEDGER.OLD",
                              "COPY SUB\\LEDGER.NEW SUB\\LEDGER.NDX",
                          }));
  // Every command line is preceded by a frame drawn for it.
  for (std::size_t i = 1; i < runner.presentsSeen.size(); ++i)
    EXPECT_GT(runner.presentsSeen[i], runner.presentsSeen[i - 1]);
}

TEST_F(PrepareIndexTest, APrefixOfFortySixRunsAndOfFortySevenIsRefusedAtTheSort) {
  // The prefix occurs twice in the sort command: 10 + 46 + 10 + 2 + 46 + 10 = 124 characters, the
  // longest line allowed. One more character in the prefix adds two, giving 126.
  const std::string prefix46 = ".\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEE\\";
  const std::string prefix47 = ".\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\";
  ASSERT_EQ(prefix46.size(), 46u);
  ASSERT_EQ(prefix47.size(), 47u);
  dir.write("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEE/LEDGER.NDX", "00001A\r\n");
  dir.write("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/LEDGER.NDX", "00001A\r\n");

  ASSERT_TRUE(prepare(prefix46));
  ASSERT_EQ(runner.lines.size(), 3u);
  EXPECT_EQ(runner.lines[0].size(), 124u);

  runner.lines.clear();
  auto refused = prepare(prefix47);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), FailureKind::IllegalFunctionCall);
  EXPECT_TRUE(runner.lines.empty());
  EXPECT_EQ(steps.current(), Step::PrepareSort);
  // The padded copy is written before the sort command is built, so it remains after the refusal.
  EXPECT_EQ(dir.read("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/LEDGER.NEW"),
            "00001A" + std::string(39, ' ') + "\r\n");
}

TEST_F(PrepareIndexTest, AMissingIndexFailsBeforeAnythingIsWritten) {
  auto missing = prepare("");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), FailureKind::FileNotFound);
  EXPECT_EQ(steps.current(), Step::PrepareOpenIndex);
  EXPECT_FALSE(dir.exists("LEDGER.NEW"));
  EXPECT_TRUE(runner.lines.empty());
}

TEST_F(PrepareIndexTest, APrefixThatWouldNotReadAsOneWordIsRefusedWithNothingRun) {
  dir.write("MY LEDGERS/LEDGER.NDX", "00001A\r\n");
  auto refused = prepare("MY LEDGERS\\");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), FailureKind::BadFileName);
  EXPECT_TRUE(runner.lines.empty());
  EXPECT_EQ(dir.read("MY LEDGERS/LEDGER.NDX"), "00001A\r\n");
}

TEST_F(PrepareIndexTest, AFailedCommandEndsTheStageWithItsFailureKind) {
  struct Case {
    int status;
    FailureKind kind;
  };
  for (const Case& c : {Case{61, FailureKind::DiskFull}, Case{53, FailureKind::FileNotFound},
                        Case{1, FailureKind::IllegalFunctionCall},
                        Case{200, FailureKind::IllegalFunctionCall}}) {
    dir.write("LEDGER.NDX", "00001A\r\n");
    runner.lines.clear();
    // Refilled for each case, because the failing SORT uses up its outcome.
    runner.outcomes = {CommandOutcome{c.status, "Insufficient disk space\r\n"}};
    auto failed = prepare("");
    ASSERT_FALSE(failed) << c.status;
    EXPECT_EQ(failed.error(), c.kind) << c.status;
    EXPECT_EQ(runner.lines, std::vector<std::string>{"SORT /+6 <LEDGER.NEW >LEDGER.SRT"});
  }
  // A failing command's output is still shown, below the dots on row 4.
  EXPECT_EQ(row(5), "Insufficient disk space");
}

TEST_F(PrepareIndexTest, AnInterpreterThatCannotStartEndsTheStage) {
  dir.write("LEDGER.NDX", "00001A\r\n");
  // Here the run itself fails, unlike a command that ran and returned a nonzero exit status.
  runner.outcomes = {fail(FailureKind::OutOfMemory)};
  auto failed = prepare("");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), FailureKind::OutOfMemory);
  EXPECT_EQ(runner.lines.size(), 1u);
}

TEST_F(PrepareIndexTest, TheCommandsOutputStandsAtTheCursorLineByLine) {
  dir.write("LEDGER.NDX", "00001A\r\n");
  // Both a lone LF and a CR LF end an output line. The last text has no line end, so the cursor
  // stays on its row, 8.
  runner.outcomes = {CommandOutcome{0, ""}, CommandOutcome{0, "        1 File(s) copied\r\n"},
                     CommandOutcome{0, "one\ntwo\r\nthree"}};
  ASSERT_TRUE(prepare(""));
  EXPECT_EQ(row(4), "." + std::string(kSortingText));
  EXPECT_EQ(row(5), "        1 File(s) copied");
  EXPECT_EQ(row(6), "one");
  EXPECT_EQ(row(7), "two");
  EXPECT_EQ(row(8), "three");
  EXPECT_EQ(console.screen().cursorRow, 8);
}

TEST_F(PrepareIndexTest, ABreakRequestStopsTheStageAtItsNextStep) {
  dir.write("LEDGER.NDX", "00001A\r\n");
  // The break arrives while SORT is running. That command still finishes, and the request is
  // noticed on entering the backup step, before COPY is run.
  runner.onRun = [this] { keys.requestBreak(); };
  auto stopped = prepare("");
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error(), FailureKind::BreakRequested);
  EXPECT_EQ(steps.current(), Step::PrepareBackupCopy);
  EXPECT_EQ(runner.lines.size(), 1u);
}

TEST(RunCommandLineTest, ALineOverOneHundredTwentyFourCharactersRunsNothing) {
  ConsoleRig rig;
  ScriptedRunner runner(rig.renderer);
  ASSERT_TRUE(runCommandLine(std::string(124, 'x'), runner, rig.console));
  auto refused = runCommandLine(std::string(125, 'x'), runner, rig.console);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), FailureKind::IllegalFunctionCall);
  EXPECT_EQ(runner.lines.size(), 1u);
}

}  // namespace
}  // namespace palverin::testing
