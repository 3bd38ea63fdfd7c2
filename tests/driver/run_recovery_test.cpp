// The merge passes through the real console and file table: each recovery
// point's cases, the stretches no point covers, and the exit status of each.

#include <functional>
#include <ostream>
#include <cctype>
#include <string>
#include <string_view>
#include <tuple>

#include <gtest/gtest.h>

#include "common/text.h"
#include "driver/fatal_report.h"
#include "driver/run_fixture.h"

namespace palverin::testing {
namespace {

// Drives whole runs of the program through a scripted keyboard and checks the final screen, the
// exit status and the files left on disk. The first table pairs a file setup and a key sequence
// with the text expected just before the termination texts, and one parameterized test plays each
// row. A second parameterized test crosses duplicate names that the name rules refuse with their
// place among good duplicates. The remaining tests look at the end of a pass and at a failure
// while files are closed. Setup has to come before the run, and the file checks after it.
constexpr const char* kSkipListing = "\x1b";
// Appended directly to a case's expected text, so the leading blank line is part of the match:
// anything shown between that text and these lines makes the search fail.
constexpr const char* kTermination =
    "\n\nPROGRAM EXECUTION HAS BEEN TERMINATED. HIT ANY KEY.\n"
    "TO RUN AGAIN, SIMPLY TYPE PALVERIN AT LEDGER SUBDIRECTORY.";

struct PassCase {
  const char* name;
  // Runs before any key is scripted; it lays out the data files and arms host failures, which
  // therefore apply from the start of the run.
  std::function<void(RunRig&)> setup;
  // One string answers all prompts in order, so a case that stops early must also script fewer
  // keys: the test fails if any are left over.
  std::string keys;  // after the listing is skipped
  int status;
  // What stands in the text window right before the termination texts
  // ("" when the run ends without them).
  std::string beforeTermination;
  // Called after the run has ended, so it sees the files as the program left them.
  std::function<void(RunRig&)> check;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of PassCase. It makes
// a failure show the case name instead of a dump of the struct.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// The line texts tell the files apart: B for the base, D and E for the two duplicates. The merged
// base thus shows what was appended and in which order.
void withDataFiles(RunRig& rig) {
  rig.write("LED00123.DAT", "B1\r\n");
  rig.write("LED00456.DAT", "D1\r\nD2\r\n");
  rig.write("LED00789.DAT", "E1\r\n");
}

// Reading the keys of TypicalMerge: 123 is the base, 456 and 789 are duplicates, the empty entry
// ends the list, and k answers the ready text. The next empty entry quits at the base prompt and
// the last k answers the termination text. Cases that end in an error with status 1 have no ready
// text to answer, so a single k closes them.
const PassCase kCases[] = {
    {"EmptyBaseAtFirstPrompt", [](RunRig&) {}, "\rk", 0,
     "ENTER LEDGER NUMBER TO STORE AS BASE (ENTER ONLY TO QUIT):",
     [](RunRig& rig) { EXPECT_TRUE(rig.exists("LEDGER.OLD")); }},
    {"TypicalMerge", withDataFiles, "123\r456\r789\r\rk\rk", 0,
     "ENTER LEDGER NUMBER TO STORE AS BASE (ENTER ONLY TO QUIT):",
     [](RunRig& rig) {
       EXPECT_EQ(rig.read("LED00123.DAT"), "B1\r\nD1\r\nD2\r\nE1\r\n");
       EXPECT_FALSE(rig.exists("LED00456.DAT"));
       EXPECT_FALSE(rig.exists("LED00789.DAT"));
       // A merged duplicate keeps its index record but only its number in it; the base's record is
       // unchanged.
       EXPECT_EQ(rig.read("LEDGER.NDX"),
                 indexRecord("00123BAKER") + indexRecord("00456") + indexRecord("00789"));
     }},
    {"BaseDataFileMissingIsCreated",
     [](RunRig& rig) { rig.write("LED00456.DAT", "D1\r\n"); }, "123\r456\r\rk\rk", 0,
     "ENTER LEDGER NUMBER TO STORE AS BASE (ENTER ONLY TO QUIT):",
     [](RunRig& rig) {
       // The missing base starts out empty, so it ends up holding the duplicate's line alone.
       EXPECT_EQ(rig.read("LED00123.DAT"), "D1\r\n");
       EXPECT_FALSE(rig.exists("LED00456.DAT"));
     }},
    {"DuplicateDataFileMissingIsPassedOver",
     [](RunRig& rig) {
       rig.write("LED00123.DAT", "B1\r\n");
       rig.write("LED00789.DAT", "E1\r\n");
     },
     "123\r456\r789\r\rk\rk", 0, "ENTER LEDGER NUMBER TO STORE AS BASE (ENTER ONLY TO QUIT):",
     [](RunRig& rig) {
       EXPECT_EQ(rig.read("LED00123.DAT"), "B1\r\nE1\r\n");
       // The record of 00456 is blanked even though there was no data file to append for it.
       EXPECT_EQ(rig.read("LEDGER.NDX"),
                 indexRecord("00123BAKER") + indexRecord("00456") + indexRecord("00789"));
     }},
    {"DeletionRefusedIsIgnored",
     [](RunRig& rig) {
       withDataFiles(rig);
       rig.makeReadOnly("LED00456.DAT");
     },
     "123\r456\r789\r\rk\rk", 0, "ENTER LEDGER NUMBER TO STORE AS BASE (ENTER ONLY TO QUIT):",
     [](RunRig& rig) {
       EXPECT_EQ(rig.read("LED00123.DAT"), "B1\r\nD1\r\nD2\r\nE1\r\n");
       // The lines were appended, yet the duplicate's file stays because it could not be removed.
       // The pass still ends normally and 789 is handled as usual.
       EXPECT_TRUE(rig.exists("LED00456.DAT"));
       EXPECT_FALSE(rig.exists("LED00789.DAT"));
     }},
    {"DuplicatesAreKeptInTheUndoFolder", withDataFiles, "123\r456\r789\r\rk\rk", 0,
     "ENTER LEDGER NUMBER TO STORE AS BASE (ENTER ONLY TO QUIT):",
     [](RunRig& rig) {
       // The part after the dash is the duplicate's place in the list typed: 456 came first and
       // gets 01, 789 gets 02.
       EXPECT_EQ(rig.read("LEDGER.UND/00001-01.DAT"), "D1\r\nD2\r\n");
       EXPECT_EQ(rig.read("LEDGER.UND/00001-02.DAT"), "E1\r\n");
     }},
    {"AMoveIntoTheUndoFolderRefusedIsIgnored",
     [](RunRig& rig) {
       withDataFiles(rig);
       rig.host.failFor(HostCall::MoveFile, "C:LED00456.DAT", FailureKind::PathFileAccessError);
     },
     "123\r456\r789\r\rk\rk", 0, "ENTER LEDGER NUMBER TO STORE AS BASE (ENTER ONLY TO QUIT):",
     [](RunRig& rig) {
       EXPECT_EQ(rig.read("LED00123.DAT"), "B1\r\nD1\r\nD2\r\nE1\r\n");
       EXPECT_EQ(rig.read("LED00456.DAT"), "D1\r\nD2\r\n");
       EXPECT_FALSE(rig.exists("LEDGER.UND/00001-01.DAT"));
       // The second duplicate keeps number 02 although 01 was never filled: a refused move does
       // not shift the numbers after it.
       EXPECT_EQ(rig.read("LEDGER.UND/00001-02.DAT"), "E1\r\n");
     }},
    {"DuplicateThatExistsButCannotBeOpenedIsKept",
     [](RunRig& rig) {
       withDataFiles(rig);
       // The file is there but its opening reports that it is not. Unlike a duplicate that is
       // really absent, this must stop the run, or its lines would be lost without a word.
       rig.host.failFor(HostCall::Open, "C:LED00456.DAT", FailureKind::FileNotFound);
     },
     "123\r456\r789\r\rk", 1, "B1\nFile not found",
     [](RunRig& rig) {
       EXPECT_EQ(rig.read("LED00456.DAT"), "D1\r\nD2\r\n");
       EXPECT_EQ(rig.read("LED00123.DAT"), "B1\r\n");  // nor was 789 merged
       EXPECT_TRUE(rig.exists("LED00789.DAT"));
     }},
    {"DuplicateThatCannotBeReadIsKept",
     [](RunRig& rig) {
       withDataFiles(rig);
       // Here the opening succeeds and the read fails, so the error comes after the point where a
       // missing file would have been passed over.
       rig.host.failFor(HostCall::ReadAt, "C:LED00456.DAT", FailureKind::DeviceIoError);
     },
     "123\r456\r\rk", 1, "B1\nDevice I/O error",
     [](RunRig& rig) { EXPECT_EQ(rig.read("LED00456.DAT"), "D1\r\nD2\r\n"); }},
    {"BlankingTheFirstDuplicateFails",
     [](RunRig& rig) {
       withDataFiles(rig);
       rig.host.failFor(HostCall::WriteAt, "C:LEDGER.NDX", FailureKind::DiskFull);
     },
     "123\r456\r789\r\rk", 1, "B1\nDisk full",
     [](RunRig& rig) {
       // No D line reached the base, which shows that the index record is blanked before the
       // duplicate is appended. A failure there leaves both data files whole.
       EXPECT_EQ(rig.read("LED00123.DAT"), "B1\r\n");
       EXPECT_TRUE(rig.exists("LED00456.DAT"));
     }},
    {"BlankingALaterDuplicateFails",
     [](RunRig& rig) {
       withDataFiles(rig);
       // Records are 47 bytes long and counted from offset 0, so 00456 is at 47 and 00789 at 94.
       // Only the write for the second duplicate is hit.
       rig.host.add({.call = HostCall::WriteAt, .kind = FailureKind::DiskFull, .andLater = true,
                     .name = "C:LEDGER.NDX", .offset = 2 * 47});  // the record of 00789
     },
     "123\r456\r789\r\rk", 1, "B1\nD1\nD2\nDisk full",
     [](RunRig& rig) {
       // The duplicate finished before the failure stays merged and its own file is gone, while
       // the failing one is neither appended nor deleted.
       EXPECT_EQ(rig.read("LED00123.DAT"), "B1\r\nD1\r\nD2\r\n");
       EXPECT_FALSE(rig.exists("LED00456.DAT"));
       EXPECT_TRUE(rig.exists("LED00789.DAT"));
     }},
    {"SecondPassEntryFailsAfterAPassWithDuplicates", withDataFiles, "123\r456\r\rk123\r1E999\rk",
     1, "ENTER NEXT LEDGER NUMBER TO COMBINE OR <ENTER> TO STOP: 1E999\nOverflow",
     [](RunRig& rig) { EXPECT_FALSE(rig.exists("LED00456.DAT")); }},
    {"SecondPassEntryFailsAfterAPassWithoutDuplicates", withDataFiles, "123\r\rk123\r1E999\rk", 1,
     "ENTER NEXT LEDGER NUMBER TO COMBINE OR <ENTER> TO STOP: 1E999\nOverflow",
     [](RunRig& rig) { EXPECT_TRUE(rig.exists("LED00456.DAT")); }},
    {"InputEndsAtTheSecondPassPrompt", withDataFiles, "123\r\rk", 1,
     "ENTER LEDGER NUMBER TO STORE AS BASE (ENTER ONLY TO QUIT):\nInput past end of file",
     [](RunRig&) {}},
    {"AppendStepFailsThenTheBaseIsAskedAgain",
     [](RunRig& rig) {
       withDataFiles(rig);
       // A read-only base can still be read and listed, hence B1 on the screen, but cannot be
       // opened for appending.
       rig.makeReadOnly("LED00123.DAT");
     },
     "123\r456\r\r\rk", 0,
     "B1\nPath/File access error\nENTER LEDGER NUMBER TO STORE AS BASE (ENTER ONLY TO QUIT):",
     [](RunRig& rig) {
       EXPECT_EQ(rig.read("LED00123.DAT"), "B1\r\n");
       // Since the append never began, the duplicate must survive. The program then asks for a
       // base again without waiting for a key, so the next empty entry quits with status 0.
       EXPECT_EQ(rig.read("LED00456.DAT"), "D1\r\nD2\r\n");
     }},
    {"AppendStepFailsThenTheNewPassEntryFails",
     [](RunRig& rig) {
       withDataFiles(rig);
       // The same refusal leads back to the base prompt, where 7 starts a new pass. The overflow
       // in that pass's duplicate entry is not recovered from and ends the run with status 1.
       rig.makeReadOnly("LED00123.DAT");
     },
     "123\r\r7\r1E999\rk", 1,
     "ENTER NEXT LEDGER NUMBER TO COMBINE OR <ENTER> TO STOP: 1E999\nOverflow",
     [](RunRig&) {}},
    {"DuplicateNamingTheBasesOwnFileIsSkipped", withDataFiles, "123\r00123\r456\r\rk\rk", 0,
     "ENTER LEDGER NUMBER TO STORE AS BASE (ENTER ONLY TO QUIT):",
     [](RunRig& rig) {
       // B1 appears once: typing 00123 as a duplicate of base 123 neither appends the base to
       // itself nor deletes it.
       EXPECT_EQ(rig.read("LED00123.DAT"), "B1\r\nD1\r\nD2\r\n");
       // The base keeps its text in the index as well. 00789 keeps its own because it was not
       // typed in this pass.
       EXPECT_EQ(rig.read("LEDGER.NDX"),
                 indexRecord("00123BAKER") + indexRecord("00456") + indexRecord("00789BAKER"));
     }},
};

class PassRecovery : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassRecovery, GoesOnWhereTheTablesSay) {
  const PassCase& c = GetParam();
  RunRig rig;
  c.setup(rig);
  rig.script().type(kSkipListing).type(c.keys);
  // These are EXPECT checks, so a wrong status still lets the screen and the files be examined in
  // the same run.
  EXPECT_EQ(rig.run(), c.status);
  const std::string screen = rig.screen();
  if (!c.beforeTermination.empty()) {
    EXPECT_NE(screen.find(c.beforeTermination + kTermination), std::string::npos) << screen;
  }
  EXPECT_EQ(rig.script().waiting(), 0u) << "every scripted key is used";
  EXPECT_EQ(rig.out.bytes(), "");  // nothing goes past the console
  c.check(rig);
}

INSTANTIATE_TEST_SUITE_P(Cases, PassRecovery, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PassCase>& param) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs each name to be unique, which binds the names in the table.
                           return std::string(param.param.name);
                         });

// A duplicate whose data file name the name rules refuse is no file: nothing
// is appended for it, nothing is deleted, the pass goes on and nothing is said.
// A host file spelled exactly as the refused name stays untouched.
struct RefusedName {
  const char* typed;
  const char* hostFile;  // the name built from it, as a host file may spell it
};

// Short entries are padded with zeros to five characters, so 2* gives LED0002*. The six digits of
// 000002 give a nine-character name, one more than DOS allows; the others hold characters DOS
// refuses in a file name.
const RefusedName kRefusedNames[] = {
    {"000002", "LED000002.DAT"}, {"2*", "LED0002*.DAT"}, {"2?", "LED0002?.DAT"}, {"2<", "LED0002<.DAT"}};

struct RefusedPlacement {
  const char* name;
  const char* before;  // duplicates typed before the refused one
  const char* after;
  std::string base;    // LED00123.DAT after the pass
};

const RefusedPlacement kRefusedPlacements[] = {
    {"Alone", "", "", "B1\r\n"},
    {"BetweenTwoGoodDuplicates", "456\r", "789\r", "B1\r\nD1\r\nD2\r\nE1\r\n"},
};

void PrintTo(const RefusedName& c, std::ostream* os) { *os << c.typed; }
void PrintTo(const RefusedPlacement& c, std::ostream* os) { *os << c.name; }

class RefusedDuplicateName
    : public ::testing::TestWithParam<std::tuple<RefusedName, RefusedPlacement>> {};

TEST_P(RefusedDuplicateName, IsPassedOverSilently) {
  const auto& [refused, placement] = GetParam();
  RunRig rig;
  withDataFiles(rig);
  // Its line X1 would turn up in the base if the refused name were ever opened on the host.
  rig.write(refused.hostFile, "X1\r\n");
  rig.script().type(kSkipListing).type(std::string("123\r") + placement.before + refused.typed + "\r" +
                                      placement.after + "\rk\rk");
  EXPECT_EQ(rig.run(), kExitSuccess);
  const std::string screen = rig.screen();
  EXPECT_EQ(screen.find("Bad file name"), std::string::npos) << screen;
  EXPECT_NE(screen.find(kTermination), std::string::npos) << screen;
  EXPECT_EQ(rig.script().waiting(), 0u);
  EXPECT_EQ(rig.read("LED00123.DAT"), placement.base);
  EXPECT_EQ(rig.read(refused.hostFile), "X1\r\n");
  // Tests the first character, not the pointer. A placement with something before the refused name
  // also has 789 after it, so one flag covers both files.
  const bool merged = *placement.before != '\0';
  EXPECT_EQ(rig.exists("LED00456.DAT"), !merged);
  EXPECT_EQ(rig.exists("LED00789.DAT"), !merged);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RefusedDuplicateName, ::testing::Combine(::testing::ValuesIn(kRefusedNames),
                                                    ::testing::ValuesIn(kRefusedPlacements)),
    [](const ::testing::TestParamInfo<std::tuple<RefusedName, RefusedPlacement>>& param) {
      // Characters other than letters and digits become x and their code, 42 for the star. Without
      // the code, the three names starting with 2 would collide.
      std::string form;
      for (const char c : std::string_view(std::get<0>(param.param).typed))
        form += std::isalnum(static_cast<unsigned char>(c)) != 0 ? std::string(1, c) : concat("x", static_cast<int>(c));
      return concat(std::get<1>(param.param).name, "_", form);
    });

TEST(PassEnd, ReadyTextThenTheNextPassInAClearedWindow) {
  RunRig rig;
  withDataFiles(rig);
  rig.script().type(kSkipListing).type("123\r\r");
  // Input runs out at the key of P12: a normal end, nothing more shown.
  EXPECT_EQ(rig.run(), kExitSuccess);
  const std::string screen = rig.screen();
  EXPECT_NE(screen.find("ENTER NEXT LEDGER NUMBER TO COMBINE OR <ENTER> TO STOP:\nB1\n"
                        "\nREADY FOR NEXT CONCATENATION. HIT ANY KEY..."),
            std::string::npos)
      << screen;
  // Running out of input at this key wait ends the run without the termination texts, whereas
  // running out at the base prompt is an error.
  EXPECT_EQ(screen.find("PROGRAM EXECUTION"), std::string::npos);
  EXPECT_EQ(rig.out.bytes(), "");
  EXPECT_TRUE(rig.exists("LED00123.DAT"));
}

TEST(PassEnd, TheKeyStartsTheNextPassInAClearedWindow) {
  RunRig rig;
  withDataFiles(rig);
  rig.script().type(kSkipListing).type("123\r\rk\rk");
  EXPECT_EQ(rig.run(), kExitSuccess);
  // Rows 1 to 6 keep the instruction block; row 7 holds the new pass's prompt.
  EXPECT_EQ(rowText(rig.renderer.last(), 6), std::string(70, '-'));
  EXPECT_EQ(rowText(rig.renderer.last(), 7),
            "ENTER LEDGER NUMBER TO STORE AS BASE (ENTER ONLY TO QUIT):");
  EXPECT_EQ(rig.screen().find("READY"), std::string::npos);
}

TEST(Termination, ClosingFailureAtTheEndIsReportedUnderLine290) {
  RunRig rig;
  rig.host.failFor(HostCall::Close, "C:LED00123.DAT", FailureKind::DiskFull);
  rig.script().type(kSkipListing).type("123\r\rk\rk");
  EXPECT_EQ(rig.run(), kExitFailure);
  // The console dialogue is already over, so this report goes to the plain output, which the other
  // tests expect to be empty.
  EXPECT_EQ(rig.out.bytes(),
            "\r\n" + fatalReportLine(FailureKind::DiskFull, 290, offsetOf(Step::T3CloseAll)) + "\r\n");
}

}  // namespace
}  // namespace palverin::testing
