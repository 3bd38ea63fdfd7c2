// palverin --plan FILE --dry-run against what the real run then appends.

#include "commands/plan_preview.h"

#include <gtest/gtest.h>

#include "journal/journal_file.h"
#include "journal/journal_rig.h"
#include "journal/pass_log.h"

namespace palverin {
namespace {

using testing::JournalRig;

std::vector<PassEntry> journalPasses(JournalRig& rig) {
  Result<DosName> name = canonicalName("LEDGER.JNL");
  Result<JournalContents> contents = readJournal(rig.dir.host(), *name);
  EXPECT_TRUE(contents);
  return passesOf(contents->records).value_or(PassHistory{}).passes;
}

TEST(PlanPreview, ForetellsEachDuplicatesLinesAndBytesAsTheRunAppendsThem) {
  JournalRig rig;
  // The base ends in a mark that the merge writes over; 456 holds a NUL (the
  // merge's line reading drops it) and bytes after its mark that are never
  // copied; 789 has no data file; 790's last line has no line end.
  rig.write("LED00123.DAT", "BASE\r\n\x1a");
  rig.write("LED00456.DAT", std::string("A\0B\r\nC\r\n\x1aJUNK\r\n", 15));
  rig.write("LED00790.DAT", "X\r\nY");
  rig.prepare();
  const std::string plan = "123 456 789\n123 790  # the same base again\n";
  const auto before = rig.dir.entries();

  FileTable files(rig.dir.host());
  const CommandReport preview = previewPlan(files, rig.dir.host(), "PLAN", plan);
  EXPECT_EQ(preview.status, 0) << preview.err;
  EXPECT_EQ(preview.out,
            "line 1: base 00123  BAKER\n"
            "  LED00123.DAT: 7 bytes\n"
            "  + 00456  BAKER: 2 lines, 7 bytes\n"
            "  + 00789  BAKER: no data file, nothing appended\n"
            "  LED00123.DAT would then hold 13 bytes\n"
            "line 2: base 00123  BAKER\n"
            "  LED00123.DAT: 13 bytes after the lines above\n"
            "  + 00790  BAKER: 2 lines, 6 bytes\n"
            "  LED00123.DAT would then hold 19 bytes\n"
            "total: 2 passes, 3 duplicates (1 without a data file), 4 lines and 13 bytes to append; "
            "nothing was changed\n");
  EXPECT_EQ(rig.dir.entries(), before) << "a dry run creates nothing";

  ASSERT_EQ(rig.runPasses({"123 456 789", "123 790"}), 0);
  // Written from the mark on: 7 bytes, then 6, as foretold.
  EXPECT_EQ(rig.read("LED00123.DAT"), "BASE\r\nAB\r\nC\r\nX\r\nY\r\n");
  const std::vector<PassEntry> passes = journalPasses(rig);
  ASSERT_EQ(passes.size(), 2u);
  ASSERT_EQ(passes[0].appended.size(), 1u) << "789 appended nothing";
  EXPECT_EQ(passes[0].appended[0].lines, 2u);
  EXPECT_EQ(passes[0].appended[0].length, 13u);
  ASSERT_EQ(passes[1].appended.size(), 1u);
  EXPECT_EQ(passes[1].appended[0].lines, 2u);
  EXPECT_EQ(passes[1].appended[0].length, 19u);
}

TEST(PlanPreview, RefusesAPlanWithProblemsAsThePlanRunDoes) {
  JournalRig rig;
  rig.prepare();
  FileTable files(rig.dir.host());
  const CommandReport refused = previewPlan(files, rig.dir.host(), "PLAN", "123 999\n");
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "PLAN:1: 999 (00999) is not a ledger number of the index\n");
}

}  // namespace
}  // namespace palverin
