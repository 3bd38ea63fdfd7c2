// The journal's format line: written first in a new journal, checked when one
// is read; a journal written before the line existed reads as version 1.

#include <gtest/gtest.h>

#include "journal/file_probe.h"
#include "journal/journal_file.h"
#include "journal/journal_rig.h"

namespace palverin {
namespace {

using testing::JournalRig;

// Takes journals made by real runs, strips or replaces their first line with this helper, and
// checks how they are then read, appended to and undone. The records behind that line keep their
// valid checksums, so the first line alone decides the outcome. Text without a newline comes back
// whole, because npos + 1 wraps to 0.
std::string withoutFirstLine(const std::string& journal) { return journal.substr(journal.find('\n') + 1); }

TEST(JournalFormat, ANewJournalStartsWithItsFormatLine) {
  JournalRig rig;
  rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
  rig.prepare();
  ASSERT_EQ(rig.runPasses({"123 456"}), 0);
  // A separate run, so the journal is opened again as an existing file and must not get a second
  // format line.
  ASSERT_EQ(rig.runPasses({"123 789"}), 0);
  const std::string journal = rig.read("LEDGER.JNL");
  EXPECT_EQ(journal.substr(0, journal.find('\n') + 1), formatRecord({"JOURNAL", {"palverin", "2"}}));
  // The search starts at 1 to step past the line at the very beginning.
  EXPECT_EQ(journal.find("JOURNAL", 1), std::string::npos) << "the line is written once";
}

TEST(JournalFormat, AJournalWithoutTheLineIsOfVersion1AndStillUndoes) {
  JournalRig rig;
  rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
  rig.prepare();
  const auto before = rig.ledgerFiles();
  ASSERT_EQ(rig.runPasses({"123 456"}), 0);
  rig.write("LEDGER.JNL", withoutFirstLine(rig.read("LEDGER.JNL")));
  ASSERT_EQ(rig.runPasses({"123 789"}), 0);  // appended to as it is
  EXPECT_FALSE(rig.read("LEDGER.JNL").starts_with("JOURNAL"));

  EXPECT_EQ(rig.undo().status, 0);
  // The first undo takes back the pass appended after the line was stripped, this one the pass
  // recorded before.
  EXPECT_EQ(rig.undo().status, 0);
  EXPECT_EQ(rig.ledgerFiles(), before);
}

TEST(JournalFormat, OnlyAFormatLineOfOursUpToThisVersionIsRead) {
  // Versions 1 and 2 are accepted; 0, 3, trailing characters, another program's name or a missing
  // version field count as damage.
  const struct {
    std::string firstLine;  // "": none
    std::uint32_t version;  // when it is read
    bool damaged;
  } cases[] = {
      {"", 1, false},
      {formatRecord({"JOURNAL", {"palverin", "2"}}), 2, false},
      {formatRecord({"JOURNAL", {"palverin", "1"}}), 1, false},
      {formatRecord({"JOURNAL", {"palverin", "3"}}), 0, true},
      {formatRecord({"JOURNAL", {"palverin", "0"}}), 0, true},
      {formatRecord({"JOURNAL", {"palverin", "2x"}}), 0, true},
      {formatRecord({"JOURNAL", {"other", "2"}}), 0, true},
      {formatRecord({"JOURNAL", {"palverin"}}), 0, true},
  };
  for (const auto& c : cases) {
    JournalRig rig;
    rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
    rig.prepare();
    ASSERT_EQ(rig.runPasses({"123 456"}), 0);
    const std::string records = withoutFirstLine(rig.read("LEDGER.JNL"));
    rig.write("LEDGER.JNL", c.firstLine + records);
    const Result<JournalContents> read = readJournal(rig.dir.host(), *nameOf("LEDGER.JNL"));
    // Damage is a flag on the contents, not a failed read.
    ASSERT_TRUE(read) << c.firstLine;
    EXPECT_EQ(read->damaged, c.damaged) << c.firstLine;
    if (!c.damaged) {
      EXPECT_EQ(read->version, c.version) << c.firstLine;
    }
    // The format line is not handed out among the records, even when it is damaged.
    EXPECT_EQ(read->records.front().kind, "PASS") << c.firstLine;

    const auto before = rig.ledgerFiles();
    const CommandReport undone = rig.undo();
    EXPECT_EQ(undone.status, c.damaged ? 1 : 0) << c.firstLine << undone.err;
    if (c.damaged) {
      EXPECT_EQ(undone.err, "palverin: LEDGER.JNL: damaged; nothing was changed\n") << c.firstLine;
      EXPECT_EQ(rig.ledgerFiles(), before) << c.firstLine;
    }
  }
}

}  // namespace
}  // namespace palverin
