// The journal's format line: written first in a new journal, checked when one
// is read; a journal written before the line existed reads as version 1.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "journal/file_probe.h"
#include "journal/journal_commands.h"
#include "journal/pass_log.h"
#include "journal/journal_file.h"
#include "journal/journal_rig.h"

namespace palverin {
namespace {

using testing::JournalRig;

// With no newline in the text, find gives npos, the + 1 wraps to 0 and the whole text comes back.
std::string withoutFirstLine(const std::string& journal) { return journal.substr(journal.find('\n') + 1); }

// The sample's data files, the index prepared, and one pass "123 456".
void mergeOnePass(JournalRig& rig) {
  rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
  rig.prepare();
  // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
  // their test as well.
  ASSERT_EQ(rig.runPasses({"123 456"}), 0);
}

// Each piece keeps its newline, so "A\nB\n" gives "A\n" and "B\n", and concatLines puts the same
// bytes together again. The text must end in a newline, since the next start is taken from the
// newline found; empty text gives no lines.
std::vector<std::string> linesOf(const std::string& journal) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < journal.size();) {
    const std::size_t end = journal.find('\n', start) + 1;
    lines.push_back(journal.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string concatLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

TEST(JournalFormat, ANewJournalStartsWithItsFormatLine) {
  JournalRig rig;
  ASSERT_NO_FATAL_FAILURE(mergeOnePass(rig));
  // A second run over the same journal, which would show if the format line were written per run.
  ASSERT_EQ(rig.runPasses({"123 789"}), 0);
  const std::string journal = rig.read("LEDGER.JNL");
  EXPECT_EQ(journal.substr(0, journal.find('\n') + 1), formatRecord({"JOURNAL", {"palverin", "3"}}));
  // The search starts at 1 to pass over the word at the very start of the journal.
  EXPECT_EQ(journal.find("JOURNAL", 1), std::string::npos) << "the line is written once";
}

TEST(JournalFormat, AJournalWithoutTheLineIsOfVersion1AndStillUndoes) {
  JournalRig rig;
  rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
  rig.prepare();
  // Taken after prepare and before the first pass: the state that both undos together must bring
  // back.
  const auto before = rig.ledgerFiles();
  ASSERT_EQ(rig.runPasses({"123 456"}), 0);
  // Dropping the format line leaves the journal beginning with its first record, the form that
  // reads as version 1.
  rig.write("LEDGER.JNL", withoutFirstLine(rig.read("LEDGER.JNL")));
  ASSERT_EQ(rig.runPasses({"123 789"}), 0);  // appended to as it is
  EXPECT_FALSE(rig.read("LEDGER.JNL").starts_with("JOURNAL"));

  // Each call takes back the newest pass left: first "123 789", then "123 456".
  EXPECT_EQ(rig.undo().status, 0);
  EXPECT_EQ(rig.undo().status, 0);
  EXPECT_EQ(rig.ledgerFiles(), before);
}

// The tail of a refusal that no palverin can help with: another program's line, an unreadable one,
// or damage.
constexpr const char* kForeignAdvice =
    "palverin: move LEDGER.JNL aside by hand (rename it) to start a new journal; the passes it records cannot be "
    "undone without it\n";
// The tail for a later version's journal, where the program that wrote it can still undo the
// passes.
constexpr const char* kLaterAdvice =
    "palverin: use the palverin that wrote it, or move LEDGER.JNL aside by hand; the passes it records cannot be "
    "undone without it\n";

// Every command that would change or remove the journal refuses it, naming its
// line, and changes nothing: not the journal, not a ledger file, not the folder.
void expectEveryCommandRefuses(JournalRig& rig, const std::string& said, const std::string& what) {
  // The state before any command; it must be read ahead of the table below, whose initializers
  // already run the commands.
  const std::string journal = rig.read("LEDGER.JNL");
  const auto files = rig.ledgerFiles();
  const auto kept = rig.dir.entries("LEDGER.UND");
  // All six commands run, in order, while this array is built. The loop after it only looks at
  // their reports, and the file comparisons cover the six together.
  const struct {
    const char* command;
    CommandReport report;
  } commands[] = {
      {"--undo", rig.undo()},
      {"--undo 1", undoPass(rig.dir.host(), "", 1)},
      {"--undo --to 0", undoPassesAfter(rig.dir.host(), "", 0)},
      {"--undo --dry-run", undoDryRun(rig.dir.host(), "", std::nullopt, std::nullopt)},
      {"--forget --yes", rig.forget()},
      {"--history", rig.history()},
  };
  for (const auto& c : commands) {
    EXPECT_EQ(c.report.status, 1) << what << ", " << c.command;
    EXPECT_EQ(c.report.err, said) << what << ", " << c.command;
  }
  EXPECT_EQ(rig.read("LEDGER.JNL"), journal) << what;
  EXPECT_EQ(rig.ledgerFiles(), files) << what;
  EXPECT_EQ(rig.dir.entries("LEDGER.UND"), kept) << what;
  // A run's pass refuses it too, before anything changes.
  (void)rig.runPasses({"123 789"});
  EXPECT_EQ(rig.read("LEDGER.JNL"), journal) << what;
  EXPECT_EQ(rig.ledgerFiles(), files) << what;
}

// Each row puts its first line before the records of a real pass. Version "4" is above 3 and gets
// the later advice, while "0", "2x" and a missing version cannot be read. The writer's name is
// judged even where the checksum is missing or wrong, and an escape byte in it must be printed as
// the text \x1b.
TEST(JournalFormat, OnlyAFormatLineOfOursUpToThisVersionIsActedOn) {
  const struct {
    std::string firstLine;  // "": none
    // The refused rows hold 0 here, which is not compared.
    std::uint32_t version;  // when it is read
    std::string reason;     // "" when it is read
    // Chooses between the two advice texts for a refused row.
    bool later;
  } cases[] = {
      {"", 1, "", false},
      {formatRecord({"JOURNAL", {"palverin", "2"}}), 2, "", false},
      {formatRecord({"JOURNAL", {"palverin", "1"}}), 1, "", false},
      {formatRecord({"JOURNAL", {"palverin", "3"}}), 3, "", false},
      {formatRecord({"JOURNAL", {"palverin", "4"}}), 0,
       "written by a later palverin (journal version 4; this one reads up to 3)", true},
      {formatRecord({"JOURNAL", {"palverin", "0"}}), 0, "its format line cannot be read", false},
      {formatRecord({"JOURNAL", {"palverin", "2x"}}), 0, "its format line cannot be read", false},
      {formatRecord({"JOURNAL", {"palverin"}}), 0, "its format line cannot be read", false},
      {formatRecord({"JOURNAL", {"ledgerfix", "2"}}), 0, "written by ledgerfix, not by palverin", false},
      // Another program's line need not carry this program's checksum.
      {"JOURNAL ledgerfix 2 5d41402abc4b2a76\n", 0, "written by ledgerfix, not by palverin", false},
      {"JOURNAL palverin 4\n", 0, "written by a later palverin (journal version 4; this one reads up to 3)", true},
      {"JOURNAL \x1b[2J 2 x\n", 0, "written by \\x1b[2J, not by palverin", false},
  };
  for (const auto& c : cases) {
    // A new directory for each row, because the undo or the run below may change it.
    JournalRig rig;
    ASSERT_NO_FATAL_FAILURE(mergeOnePass(rig));
    const std::string records = withoutFirstLine(rig.read("LEDGER.JNL"));
    rig.write("LEDGER.JNL", c.firstLine + records);
    const Result<JournalContents> read = readJournal(rig.dir.host(), *nameOf("LEDGER.JNL"));
    // The read itself succeeds for a refused journal too; the refusal is carried in its problem
    // field.
    ASSERT_TRUE(read) << c.firstLine;
    if (c.reason.empty()) {
      EXPECT_FALSE(read->problem) << c.firstLine;
      EXPECT_EQ(read->version, c.version) << c.firstLine;
      // The format line is not handed out as a record, so the first one is the pass's own.
      EXPECT_EQ(read->records.front().kind, "PASS") << c.firstLine;
      EXPECT_EQ(rig.undo().status, 0) << c.firstLine;
      continue;
    }
    ASSERT_TRUE(read->problem) << c.firstLine;
    EXPECT_EQ(read->problem->line, 1u) << c.firstLine;
    expectEveryCommandRefuses(
        rig, "palverin: LEDGER.JNL:1: " + c.reason + "; nothing was changed\n" + (c.later ? kLaterAdvice : kForeignAdvice),
        c.firstLine);
  }
}

TEST(JournalFormat, ADamagedJournalIsRefusedAtItsLine) {
  const struct {
    const char* what;
    std::function<std::string(std::vector<std::string>)> damage;  // the journal's lines, each with its \n
    std::string said;
  } cases[] = {
      {"a line whose checksum fails, whole records after it",
       [](std::vector<std::string> lines) {
         // Index 2 is the third line, hence "JNL:3". Its checksum no longer matches the changed
         // byte, and the lines after it are still whole.
         lines[2][0] = 'X';
         return concatLines(lines);
       },
       "palverin: LEDGER.JNL:3: damaged: the line fails its checksum, and whole records follow it"},
      {"a whole record of a pass never begun",
       [](std::vector<std::string> lines) {
         // This record's checksum is good, but no pass 9 begins in this journal, so only its place
         // among the records can give it away.
         lines.insert(lines.begin() + 2, formatRecord(markRecord("END", 9)));
         return concatLines(lines);
       },
       "palverin: LEDGER.JNL:3: damaged: a record (END) that does not fit the records before it"},
  };
  for (const auto& c : cases) {
    JournalRig rig;
    ASSERT_NO_FATAL_FAILURE(mergeOnePass(rig));
    rig.write("LEDGER.JNL", c.damage(linesOf(rig.read("LEDGER.JNL"))));
    expectEveryCommandRefuses(rig, c.said + "; nothing was changed\n" + kForeignAdvice, c.what);
  }
}

// Two passes as the version before the KEEP record wrote them: the first
// moved 456 and 789 into the folder, each MOVE synced before its move; the
// second, 791, had no data file. The files as those passes left them.
constexpr std::string_view kVersion2Journal =
    "JOURNAL palverin 2 e685ad1b3a07a38f\n"
    "PASS 1 2027-01-04T20:05:30+00:00 3030313233 1 10 6 1a4f4c44 1 235 3030343536 3030373839 9f427a5efd8d393b\n"
    "BLANK 1 2 303034353642414b455220202020202020202020202020202020202020202020202020202020202020202020200d0a"
    " 134b2a573a07da7d\n"
    "BLANK 1 3 303037383942414b455220202020202020202020202020202020202020202020202020202020202020202020200d0a"
    " 7569275ae50ee6fb\n"
    "MOVE 1 1 3030343536 6 f82b2f2356f836b9 00001-01.DAT 03ed49349a7ca9a6\n"
    "APPENDED 1 1 12 15282c7455de63e8 909ea6239fe26009 1 46d9691d9a7ad2ec\n"
    "MOVE 1 2 3030373839 7 7b3cbeb8c7ca8b2c 00001-02.DAT 389c9c6fac5c4027\n"
    "APPENDED 1 2 19 15282c7455de63e8 7b3cbeb8c7ca8b2c 1 192df6ac1eca0009\n"
    "END 1 a3cfb9301609b3ad\n"
    "PASS 2 2027-01-04T20:05:30+00:00 3030373930 1 8 8 - 1 235 3030373931 80ad2c9f26b7c39b\n"
    "BLANK 2 5 3030373931534d49544820202020202020202020202020202020202020202020202020202020202020202020200d0a"
    " cc34bd43dd612fbc\n"
    "END 2 5ff2183001c34318\n";

// Five digits, 40 spaces and the line end make 47 bytes, the length of one prepared index record.
std::string blankedEntry(std::string_view number) { return std::string(number) + std::string(40, ' ') + "\r\n"; }

// The sample directory as those two passes left it; what it held before them.
std::map<std::string, std::string> leftByVersion2Passes(JournalRig& rig) {
  // Ten bytes, of which the last four, from \x1A on, are overwritten by the merged text. The undo
  // must therefore put them back and not merely shorten the file.
  rig.write("LED00123.DAT", "BASE\r\n\x1A" "OLD");
  rig.write("LED00456.DAT", "FOUR\r\n");
  rig.write("LED00789.DAT", "SEVEN\r\n");
  rig.write("LED00790.DAT", "NINETY\r\n");
  rig.prepare();
  // Taken before the passes' effects are laid down by hand below; the undos are measured against
  // it.
  auto before = rig.ledgerFiles();
  std::string index = rig.read("LEDGER.NDX");
  // Records count from 1, so record 2 starts at byte 47 and record 5 at byte 188.
  for (const auto& [record, number] : {std::pair{2, "00456"}, {3, "00789"}, {5, "00791"}})
    index.replace(static_cast<std::size_t>(record - 1) * 47, 47, blankedEntry(number));
  rig.write("LEDGER.NDX", index);
  rig.write("LED00123.DAT", "BASE\r\nFOUR\r\nSEVEN\r\n");
  std::filesystem::remove(rig.dir.path("LED00456.DAT"));
  std::filesystem::remove(rig.dir.path("LED00789.DAT"));
  // The names are those in the journal's MOVE records, through which the undo finds the files.
  rig.write("LEDGER.UND/00001-01.DAT", "FOUR\r\n");
  rig.write("LEDGER.UND/00001-02.DAT", "SEVEN\r\n");
  rig.write("LEDGER.JNL", kVersion2Journal);
  return before;
}

TEST(JournalFormat, AVersion2JournalUndoesAndTakesPassesOfThisVersion) {
  for (const bool passAdded : {false, true}) {
    SCOPED_TRACE(passAdded ? "a pass of this version added" : "as it was written");
    JournalRig rig;
    const auto before = leftByVersion2Passes(rig);
    if (passAdded) {
      // The first pass moved this ledger's file away, so a new one is needed for the added pass to
      // merge.
      rig.write("LED00456.DAT", "FOUR AGAIN\r\n");
      ASSERT_EQ(rig.runPasses({"790 456"}), 0);
      const std::string journal = rig.read("LEDGER.JNL");
      // Adding a pass to a version 2 journal also brings its first line up to version 3.
      EXPECT_TRUE(journal.starts_with(formatRecord({"JOURNAL", {"palverin", "3"}}))) << journal;
      // The leading newline ties the match to the start of a line; the pass is number 3, following
      // the two already recorded.
      EXPECT_NE(journal.find("\nKEEP 3 1 3030343536 00003-01.DAT "), std::string::npos) << journal;
      EXPECT_EQ(rig.history().status, 0);
      EXPECT_EQ(rig.undo().status, 0);
      EXPECT_EQ(rig.read("LED00456.DAT"), "FOUR AGAIN\r\n");
      // Clears the name again, so that the directory is as the version 2 passes left it before the
      // undo of pass 1 returns the old file there.
      std::filesystem::remove(rig.dir.path("LED00456.DAT"));
    }
    // Newest first: the report must name pass 2, then pass 1.
    for (int pass = 2; pass >= 1; --pass) {
      const CommandReport undone = rig.undo();
      EXPECT_EQ(undone.status, 0) << undone.err;
      EXPECT_TRUE(undone.out.starts_with("Undid pass " + std::to_string(pass) + " ")) << undone.out;
    }
    EXPECT_EQ(rig.ledgerFiles(), before);
  }
}

}  // namespace
}  // namespace palverin
