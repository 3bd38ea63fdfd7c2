// The review screen's keys: the questions before leaving and before writing
// over a plan, a write that fails, and the break, each with what is written.

#include "commands/review_screen.h"
#include "commands/review_command.h"

#include <gtest/gtest.h>

#include "support/capture_renderer.h"
#include "support/ledger_dir.h"
#include "support/scripted_keys.h"

namespace palverin {
namespace {

IndexEntry entry(std::string number, std::string text) {
  text.resize(kTextColumns, ' ');
  return {std::move(number), std::move(text)};
}

// Holds all that one run of the screen needs, with the keys, the drawn screens and the plan's
// writing replaced by ones a test can set and read. The members depend on their order: the review
// and the member files are built from the index, and the member files from the directory, so those
// must be declared first. The target's functions hold the rig's own address, so a rig must stay
// where it was built.
struct ScreenRig {
  ScreenRig() = default;
  // The index gets its default entries before the review is built on it, since it is declared
  // earlier; the groups given may therefore name positions 0 to 3.
  explicit ScreenRig(std::vector<suggest::Group> groups) : review{index, std::move(groups)} {}
  ScreenRig(std::vector<IndexEntry> entries, std::vector<suggest::Group> groups)
      : index(std::move(entries)), review{index, std::move(groups)} {}

  testing::LedgerDir dir;
  std::vector<IndexEntry> index = {entry("00101", "ACME"), entry("00102", "ACME"), entry("00201", "BAKER"),
                                   entry("00202", "BAKER")};
  suggest::Review review{index,
                         {{suggest::MatchKind::sameText, {0, 1}, suggest::Tier::sure},
                          {suggest::MatchKind::slips, {2, 3}, suggest::Tier::check}}};
  MemberFiles members{dir.files(), "", index};
  testing::ScriptedKeys keys;
  testing::CaptureRenderer renderer;
  bool exists = false;
  // While this is set, a write reports the failure and leaves the written list as it was.
  std::optional<FailureKind> writeFails;
  std::vector<std::string> written;
  PlanTarget target{.shownName = "LEDGER.PLN",
                    .exists = [this]() -> Result<bool> { return exists; },
                    .write = [this](std::string_view text) -> Result<void> {
                      if (writeFails) return fail(*writeFails);
                      written.emplace_back(text);
                      return {};
                    }};

  ReviewEnding run() { return runReview(review, members, keys, renderer, target); }
  [[nodiscard]] std::string row(int at) const { return testing::rowText(renderer.last(), at); }
};

TEST(ReviewScreen, ShowsEachMemberWithItsDataFileAndTheKeys) {
  ScreenRig rig;
  // The literal is split because the A and F of AFTER are hex digits and would be read as part of
  // the \x1a escape.
  rig.dir.write("LED00101.DAT", "FIRST LINE\r\nSECOND\r\n\x1a" "AFTER");
  rig.dir.write("LED00202.DAT", "ONE\r\n");
  rig.keys.type("n");  // the second group, then the keys run out
  EXPECT_EQ(rig.run(), ReviewEnding::left);
  EXPECT_EQ(rig.row(1), "REVIEW OF SUGGESTED DUPLICATES                                      GROUP 2 OF 2");
  EXPECT_EQ(rig.row(2), "CHECK THESE  A SLIP OF ONE OR TWO LETTERS                            NOT DECIDED");
  EXPECT_EQ(rig.row(4), "\x10" "1 BASE 00201 BAKER                                                 NO DATA FILE");
  EXPECT_EQ(rig.row(5), " 2  IN  00202 BAKER                                        1 LINE        5 BYTES");
  // The key n rejected the first group and went on to the second in one step, so the counts are 0,
  // 1 and 1 for the two groups.
  EXPECT_EQ(rig.row(24), "0 ACCEPTED  1 REJECTED  1 TO DECIDE  PLAN LEDGER.PLN");

  ScreenRig first;
  first.dir.write("LED00101.DAT", "FIRST LINE\r\nSECOND\r\n\x1a" "AFTER");
  EXPECT_EQ(first.run(), ReviewEnding::left);
  // The lines stop at the 0x1A mark but the bytes are those of the whole file: 12 and 8 for the
  // two lines, 1 for the mark and 5 for AFTER make 26.
  EXPECT_EQ(first.row(4), "\x10" "1 BASE 00101 ACME                                         2 LINES      26 BYTES");
  EXPECT_EQ(first.row(5), "          FIRST LINE");
  EXPECT_EQ(first.row(6), "          SECOND");
  // The member at the pointer has its first lines shown under it, which moves the second member
  // from row 5 down to row 7.
  EXPECT_EQ(first.row(7), " 2  IN  00102 ACME                                                  NO DATA FILE");
  EXPECT_EQ(first.row(25), kReviewKeys);
  EXPECT_TRUE(first.written.empty());
}

TEST(ReviewScreen, NamesEachGroupsTierAndHowItWasFound) {
  struct Case {
    suggest::MatchKind kind;
    suggest::Tier tier;
    std::string secondText;  // the first is "ACME"
    std::string row2;
  };
  const Case cases[] = {
      {suggest::MatchKind::sameText, suggest::Tier::sure, "ACME", "SURE         SAME TEXT"},
      {suggest::MatchKind::sameText, suggest::Tier::sure, "acme.",
       "SURE         SAME TEXT BUT FOR CASE, ACCENTS, BLANKS, PUNCTUATION"},
      {suggest::MatchKind::sameWords, suggest::Tier::sure, "ACME LTD",
       "SURE         SAME WORDS IN ANY ORDER, COMPANY FORMS NOT COUNTED"},
      {suggest::MatchKind::sameLetters, suggest::Tier::sure, "AC ME", "SURE         SAME LETTERS, BLANKS LEFT OUT"},
      {suggest::MatchKind::scored, suggest::Tier::sure, "ACMEE", "SURE         WORDS SCORED AS AGREEING"},
      {suggest::MatchKind::scored, suggest::Tier::check, "ACMEE", "CHECK THESE  WORDS SCORED AS AGREEING"},
  };
  for (const Case& c : cases) {
    ScreenRig rig({{c.kind, {0, 1}, c.tier}});
    // The text changes after the review was built, so the case relies on the screen reading the
    // rig's own index and not an earlier copy.
    rig.index[1] = entry("00102", c.secondText);
    EXPECT_EQ(rig.run(), ReviewEnding::left);
    // The decision ends at column 80: for "SURE         SAME TEXT", 22 long, 80 - 22 - 11 leaves
    // 47 blanks before it.
    EXPECT_EQ(rig.row(2), c.row2 + std::string(80 - c.row2.size() - 11, ' ') + "NOT DECIDED");
  }
}

TEST(ReviewScreen, ShowsTheScoreBesideTheTierWhatTheGroupRestsOnAndTheLettersThatDiffer) {
  ScreenRig rig({entry("00201", "BAKER"), entry("00202", "BAKRE & SONS")},
                {{suggest::MatchKind::scored,
                  {0, 1},
                  suggest::Tier::check,
                  {{0, 1, suggest::MatchKind::scored, 8.04,
                    {{"BAKER", "BAKRE", suggest::Agreement::oneSlip}, {"", "SONS", suggest::Agreement::absent}}}}}});
  EXPECT_EQ(rig.run(), ReviewEnding::left);
  EXPECT_TRUE(rig.row(2).starts_with("CHECK THESE 8.0  WORDS SCORED AS AGREEING")) << rig.row(2);
  // The score 8.04 is shown to one decimal. The words take 40 columns with their closing blank,
  // and dashes fill the other 40.
  EXPECT_EQ(rig.row(3), "-- 8.0: BAKER~BAKRE SLIP, +SONS MISSING " + std::string(40, '-'));
  auto marked = [&](int row) {
    std::string marks;
    // Entry texts start at column 15, after the pointer, place, role and number, so the first
    // character of the marks stands for the first letter of the name.
    for (int column = 15; column <= 30; ++column)
      marks += rig.renderer.last().at(row, column).attribute == kNormalAttribute ? ' ' : '^';
    // Trailing unmarked columns are cut off; with no mark at all the search gives npos, and npos +
    // 1 is 0, so the result is empty.
    return marks.substr(0, marks.find_last_not_of(' ') + 1);
  };
  // Of the two letters BAKRE swapped, one is marked on each side; SONS whole.
  // The pointer's row is in reverse video, what is marked in it the other
  // way round.
  EXPECT_EQ(marked(4), "^^^ ^^^^^^^^^^^^");
  // The marks fall on column 18, the R of BAKRE, and on columns 23 to 26, SONS; the & at column 21
  // stays plain because it is no word that was compared.
  EXPECT_EQ(marked(5), "   ^    ^^^^");
}

TEST(ReviewScreen, AsksBeforeLeavingAndBeforeWritingOverAndWritesOnlyOnYes) {
  struct Case {
    const char* name;
    std::string keys;
    bool exists;
    ReviewEnding ending;
    std::size_t writes;
  };
  // Each key string holds the answers too. In "yw\x1b\x1by" the first Esc answers the question
  // about writing over as no, the second asks to leave, and y agrees. In the last case the w after
  // Ctrl+C must have no effect.
  const Case cases[] = {
      {"Esc with nothing accepted leaves at once", "\x1b", false, ReviewEnding::left, 0},
      {"Esc after an accept: N stays, then W writes", "y\x1bnw", false, ReviewEnding::written, 1},
      {"Esc after an accept: Y leaves", "y\x1by", false, ReviewEnding::left, 0},
      {"W over a plan that is there: N stays", "yw\x1b\x1by", true, ReviewEnding::left, 0},
      {"W over a plan that is there: Y writes", "ywy", true, ReviewEnding::written, 1},
      {"Ctrl+C is the break", "y\x03w", false, ReviewEnding::broken, 0},
  };
  for (const Case& c : cases) {
    ScreenRig rig;
    rig.exists = c.exists;
    rig.keys.type(c.keys);
    EXPECT_EQ(rig.run(), c.ending) << c.name;
    EXPECT_EQ(rig.written.size(), c.writes) << c.name;
  }
}

TEST(ReviewScreen, AWriteThatFailsIsSaidAndTheReviewGoesOn) {
  ScreenRig rig;
  rig.writeFails = FailureKind::DiskFull;
  rig.keys.type("yw");
  rig.keys.breakAfter(3);  // once the failure has been seen and a key pressed
  // This is the third key, after y and w: it dismisses the message, and the break then finds the
  // review still running.
  rig.keys.type("k");
  EXPECT_EQ(rig.run(), ReviewEnding::broken);
  EXPECT_TRUE(rig.written.empty());

  ScreenRig shown;
  shown.writeFails = FailureKind::DiskFull;
  // No key follows, so the input runs out while the message waits, and the last screen drawn still
  // shows it.
  shown.keys.type("yw");
  EXPECT_EQ(shown.run(), ReviewEnding::left);
  EXPECT_EQ(shown.row(25), "CANNOT WRITE LEDGER.PLN: Disk full. HIT ANY KEY") << "in the key row's place";
}

TEST(ReviewScreen, TheEndReportShowsTheNamesControlBytesEscaped) {
  ScreenRig rig;
  // Sent raw to a terminal, ESC [2J would clear the screen and \a would ring the bell, so the
  // report has to spell both out.
  rig.target.shownName = "PLAN\x1b[2J\a.TXT";
  const CommandReport report = reviewEndReport(ReviewEnding::written, rig.review, rig.target);
  EXPECT_NE(report.err.find("wrote the plan PLAN\\x1b[2J\\x07.TXT ("), std::string::npos) << report.err;
  EXPECT_EQ(report.err.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace palverin
