// Merge passes run whole with the journal, then taken back with --undo: every
// ledger file byte for byte as before the pass.

#include <gtest/gtest.h>

#include <functional>

#include "journal/journal_rig.h"

namespace palverin {
namespace {

using testing::JournalRig;

// One row of the table below: the files a ledger starts with and one merge pass over them. The
// test runs the pass, takes it back and wants the starting bytes again, so a new edge case needs
// only a new row.
struct UndoCase {
  const char* name;
  std::map<std::string, std::string> files;  // the data files before the pass
  // Names from `files`, made read-only only after the index is prepared, just before the starting
  // state is recorded.
  std::vector<std::string> readOnly;
  // The line as typed for the pass: the base's number first, then its duplicates. Leading zeros
  // don't matter, so 123 and 00123 name the same account.
  std::string pass;
};

// Two literals here need care. "\x1A" stands apart from "after the mark" because a hex escape
// takes in every hex digit that follows, and the a and f would join it. The text holding a NUL is
// given its length, 9 bytes up to and including the mark plus 11 behind it, 20 in all; without
// that the string would end at the NUL.
const UndoCase kUndoCases[] = {
    {"base ending in an end-of-file mark",
     {{"LED00123.DAT",
       "OLD LINE\r\n\x1A"
       "after the mark"},
      {"LED00456.DAT", "MOVED\r\n"}},
     {},
     "123 456"},
    {"base mark overwritten only in part",
     {{"LED00123.DAT", "OLD\r\n\x1A" + std::string(100, 'z')},
      {"LED00456.DAT", "A\r\n"},
      {"LED00789.DAT", "B\r\n"}},
     {},
     "123 456 789"},
    {"base without a data file",
     {{"LED00456.DAT", "FIRST\r\n"}, {"LED00789.DAT", "SECOND\r\n"}},
     {},
     "123 456 789"},
    {"duplicates missing, empty and read-only",
     {{"LED00123.DAT", "BASE\r\n"}, {"LED00789.DAT", ""}, {"LED00790.DAT", "KEPT\r\n"}},
     {"LED00790.DAT"},
     "123 456 789 790"},
    {"the same duplicate twice",
     {{"LED00123.DAT", "BASE\r\n"}, {"LED00456.DAT", "ONCE\r\n"}},
     {},
     "123 456 456"},
    {"a duplicate with NUL bytes and bytes after its mark",
     {{"LED00123.DAT", "BASE\r\n"},
      {"LED00456.DAT", std::string("A\0B\r\nC\r\n\x1A"
                                   "LOST BEFORE",
                                   20)}},
     {},
     "123 456"},
    {"a duplicate marked early, longer than a read",
     {{"LED00123.DAT", "BASE\r\n"}, {"LED00456.DAT", "EARLY\r\n\x1A" + std::string(200'000, 'z')}},
     {},
     "123 456"},
    {"the base entered as its own duplicate",
     {{"LED00123.DAT", "BASE\r\n"}, {"LED00456.DAT", "X\r\n"}},
     {},
     "123 00123 456"},
    {"a pass without duplicates, base created", {}, {}, "123"},
};

// The starting state is recorded after preparation, since preparing may rewrite the index and the
// undo answers only for what the pass itself did.
TEST(Undo, TakesBackAPassByteForByte) {
  for (const UndoCase& c : kUndoCases) {
    JournalRig rig;
    for (const auto& [name, bytes] : c.files) rig.write(name, bytes);
    rig.prepare();
    for (const std::string& name : c.readOnly) rig.makeReadOnly(name);
    const auto before = rig.ledgerFiles();
    ASSERT_EQ(rig.runPasses({c.pass}), 0) << c.name;
    // Guards the row: if the pass changed nothing, an undo that did nothing would satisfy the
    // comparison below. Even the row without duplicates passes this, because its base file is
    // created.
    ASSERT_NE(rig.ledgerFiles(), before) << c.name << ": the pass changed nothing";

    const CommandReport undone = rig.undo();
    EXPECT_EQ(undone.status, 0) << c.name << ": " << undone.err;
    EXPECT_EQ(rig.ledgerFiles(), before) << c.name;
    // Both outcomes are accepted, the folder gone or still there but empty; what may not remain is
    // a kept file.
    EXPECT_TRUE(!rig.exists("LEDGER.UND") || rig.dir.entries("LEDGER.UND").empty()) << c.name;
    // A second undo has to find the pass marked as undone and not take it back twice.
    const CommandReport again = rig.undo();
    EXPECT_EQ(again.status, 1) << c.name;
    EXPECT_EQ(again.err, "palverin: nothing left to undo\n") << c.name;
  }
}

// The host's files are spelled in mixed case while the pass names accounts by number, so the
// spelling has to be remembered somewhere between the move into LEDGER.UND and the way back.
TEST(Undo, GivesEachFileBackUnderTheNameItHad) {
  JournalRig rig;
  rig.write("LED00123.DAT", "BASE\r\n");
  rig.write("led00456.dat", "FOUR\r\n");
  rig.write("Led00789.Dat", "SEVEN\r\n");
  rig.prepare();
  ASSERT_EQ(rig.runPasses({"123 456 789"}), 0);
  ASSERT_FALSE(rig.exists("led00456.dat"));
  const CommandReport undone = rig.undo();
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_NE(undone.out.find("back from LEDGER.UND: led00456.dat Led00789.Dat\n"), std::string::npos) << undone.out;
  EXPECT_EQ(rig.read("led00456.dat"), "FOUR\r\n");
  EXPECT_EQ(rig.read("Led00789.Dat"), "SEVEN\r\n");
  // The directory listing is compared by exact spelling. Asking whether a file exists could be
  // answered yes for either spelling on a host that ignores case.
  const std::vector<std::string> names = rig.dir.entries();
  for (const char* gone : {"LED00456.DAT", "LED00789.DAT"})
    EXPECT_EQ(std::ranges::count(names, std::string(gone)), 0) << gone;
}

// The index a run prepared, with a record held in part behind it: the COPY
// that puts the padded copy in place is followed by one more write.
class FragmentAfterPreparation final : public CommandRunner {
 public:
  // Both references are kept, not copied, so the inner runner and the directory must outlive this
  // object.
  FragmentAfterPreparation(CommandRunner& inner, testing::LedgerDir& dir, std::string fragment)
      : inner_(inner), dir_(dir), fragment_(std::move(fragment)) {}
  // The inner command runs first, since the fragment has to land on the finished LEDGER.NDX;
  // written earlier, it would be overwritten by the COPY. The line is matched as exact text. Were
  // preparation to word its COPY differently, nothing would be added and the test's last
  // comparison would fail for want of the fragment.
  Result<CommandOutcome> run(std::string_view line) override {
    Result<CommandOutcome> outcome = inner_.run(line);
    if (line == "COPY LEDGER.NEW LEDGER.NDX") dir_.write("LEDGER.NDX", dir_.read("LEDGER.NDX") + fragment_);
    return outcome;
  }

 private:
  CommandRunner& inner_;
  testing::LedgerDir& dir_;
  std::string fragment_;
};

// The index starts as two records, 94 bytes, and the fragment makes it 118. With 24 of 47 bytes
// the fragment is just over half a record, so it counts as record 3, and it is the only place
// where account 00456 stands. Blanking it fills it out to a whole record, 141 bytes, so the undo
// must restore both the old text and the shorter length.
TEST(Undo, GivesBackAFragmentOf24BytesAndTheIndexLength) {
  JournalRig rig("00123BAKER\r\n00789BAKER\r\n");
  rig.write("LED00123.DAT", "BASE\r\n");
  rig.write("LED00456.DAT", "FROM THE FRAGMENT\r\n");
  rig.prepare();
  const std::string fragment = "00456FRAGMENT TEXT HERE";
  ASSERT_EQ(fragment.size() + 1, 24u);
  FragmentAfterPreparation runner(rig.commands, rig.dir, fragment + "X");
  auto before = rig.ledgerFiles();
  // The state was recorded before the run added the fragment, so the fragment is put into the
  // expected index by hand.
  before["LEDGER.NDX"] += fragment + "X";

  ASSERT_EQ(rig.runPasses({"123 456"}, &runner), 0);
  // The length is a multiple of 47 only if the fragment was completed to a whole record; at 118
  // bytes the remainder would be 24.
  ASSERT_EQ(rig.read("LEDGER.NDX").size() % 47, 0u) << "the fragment was not blanked";
  const CommandReport undone = rig.undo();
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_EQ(rig.ledgerFiles(), before);
}

// Bytes added to the base by hand after the pass: the refusal says how to
// keep them, and followed, the undo goes through and keeps them.
TEST(Undo, ABaseAppendedToByHandIsRefusedWithAdviceThatWorks) {
  // The lengths in the message follow from these texts: 6 bytes of base, then 15 and 18 appended,
  // make 39, and the 9 bytes added by hand make 48.
  JournalRig rig;
  rig.writeDataFiles("BASE\r\n", "FOUR FIVE SIX\r\n", "SEVEN EIGHT NINE\r\n");
  rig.prepare();
  const auto before = rig.ledgerFiles();
  ASSERT_EQ(rig.runPasses({"123 456 789"}), 0);
  const std::string merged = rig.read("LED00123.DAT");
  rig.write("LED00123.DAT", merged + "BY HAND\r\n");

  const CommandReport refused = rig.undo();
  ASSERT_EQ(refused.status, 1);
  ASSERT_EQ(merged.size(), 39U);  // BASE, then the two duplicates' lines
  EXPECT_EQ(refused.err, "palverin: cannot undo pass 1: LED00123.DAT: 48 bytes long, the pass left it 39: 9 bytes "
                         "were added to it since. To keep them and undo the pass, save the bytes from offset 39 on "
                         "(tail -c +40), cut the file back to 39 bytes (truncate -s 39), run palverin --undo 1 again, "
                         "then append the saved bytes\npalverin: nothing was changed\n");

  // What tail -c +40 and truncate -s 39 do.
  const std::string saved = rig.read("LED00123.DAT").substr(39);
  // tail counts bytes from 1, so its +40 is offset 39 here, the first byte after what the pass
  // left.
  rig.write("LED00123.DAT", rig.read("LED00123.DAT").substr(0, 39));
  ASSERT_EQ(undoPass(rig.dir.host(), "", 1).status, 0);
  // The saved bytes go back only after the undo, which has by then cut the base to its old 6
  // bytes; the result is the original base followed directly by the hand-written line.
  rig.write("LED00123.DAT", rig.read("LED00123.DAT") + saved);
  auto expected = before;
  expected["LED00123.DAT"] += "BY HAND\r\n";
  EXPECT_EQ(rig.ledgerFiles(), expected);
}

// One way of disturbing the ledger between a pass and its undo, with the piece of the refusal that
// shows the right check caught it.
struct Tampering {
  const char* name;
  std::function<void(JournalRig&)> change;
  const char* named;  // what the refusal must say
};

// Each row breaks one thing the undo relies on: the base's length or its appended bytes, a blanked
// index record, a name that must be free, or a kept file. For the base cut short, the 21 in the
// message is 6 + 15, its length once the first duplicate was appended.
TEST(Undo, RefusesAndChangesNothingWhenAFileIsNotAsThePassLeftIt) {
  const Tampering kTamperings[] = {
      {"the base appended to",
       [](JournalRig& r) { r.write("LED00123.DAT", r.read("LED00123.DAT") + "NEW\r\n"); }, "LED00123.DAT: "},
      {"a byte of the base changed",
       [](JournalRig& r) {
         std::string bytes = r.read("LED00123.DAT");
         // The third byte from the end is the last letter before CR LF. The length stays the same,
         // so only a look at the contents can notice it.
         bytes[bytes.size() - 3] = '#';
         r.write("LED00123.DAT", bytes);
       },
       "LED00123.DAT: the bytes the pass appended"},
      {"the base cut short", [](JournalRig& r) { r.write("LED00123.DAT", "BASE\r\nFOUR"); },
       "LED00123.DAT: 10 bytes long, the pass left it 21"},
      {"a blanked entry written again",
       [](JournalRig& r) {
         std::string index = r.read("LEDGER.NDX");
         // Record 2 starts at offset 47 and its number takes 5 bytes, so JONES lands at offset 52,
         // the start of the blanked text.
         index.replace(47 + 5, 5, "JONES");
         r.write("LEDGER.NDX", index);
       },
       "LEDGER.NDX: record 2 is not the number followed by 40 blanks"},
      {"a duplicate's file made again", [](JournalRig& r) { r.write("LED00456.DAT", "NEW\r\n"); },
       "LED00456.DAT: a file has reappeared"},
      {"a kept file changed", [](JournalRig& r) { r.write("LEDGER.UND/00001-02.DAT", "EDITED\r\n"); },
       "LEDGER.UND\\00001-02.DAT: "},
  };
  for (const Tampering& t : kTamperings) {
    JournalRig rig;
    rig.writeDataFiles("BASE\r\n", "FOUR FIVE SIX\r\n", "SEVEN EIGHT NINE\r\n");
    rig.prepare();
    ASSERT_EQ(rig.runPasses({"123 456 789"}), 0);
    t.change(rig);
    // Recorded after the tampering, because a refusal must leave the disturbed state as it is and
    // not repair any of it.
    const auto changed = rig.ledgerFiles();
    const auto kept = rig.dir.entries("LEDGER.UND");
    const std::string journal = rig.read("LEDGER.JNL");

    const CommandReport refused = rig.undo();
    EXPECT_EQ(refused.status, 1) << t.name;
    EXPECT_NE(refused.err.find(t.named), std::string::npos) << t.name << ": " << refused.err;
    EXPECT_TRUE(refused.err.ends_with("palverin: nothing was changed\n")) << t.name << ": " << refused.err;
    EXPECT_EQ(rig.ledgerFiles(), changed) << t.name;
    EXPECT_EQ(rig.dir.entries("LEDGER.UND"), kept) << t.name;
    EXPECT_EQ(rig.read("LEDGER.JNL"), journal) << t.name;
  }
}

// The passes build on each other: the base of pass 1 is a duplicate in pass 2, and the base of
// pass 3 had its file moved away by pass 1. Only newest first can each undo find the files as its
// pass left them.
TEST(Undo, GoesBackPassByPassToTheStart) {
  JournalRig rig;
  rig.writeDataFiles("ONE TWO THREE\r\n\x1A", "FOUR\r\n", "SEVEN\r\n");
  rig.write("LED00790.DAT", "SEVEN NINETY\r\n");
  rig.prepare();
  std::vector<std::map<std::string, std::string>> states{rig.ledgerFiles()};
  for (std::string_view pass : {"123 456", "789 123 790", "456 789"}) {
    ASSERT_EQ(rig.runPasses({pass}), 0) << pass;
    states.push_back(rig.ledgerFiles());
  }
  // states[0] is the start and states[n] the ledger after pass n, so undoing pass 3 must give
  // states[2], and the last undo states[0].
  for (int back = 2; back >= 0; --back) {
    const CommandReport undone = rig.undo();
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(rig.ledgerFiles(), states[static_cast<std::size_t>(back)]) << "after undoing pass " << back + 1;
  }
  EXPECT_EQ(rig.undo().status, 1);
}

TEST(Undo, AnUndoCutShortFinishesWhenRunAgain) {
  using testing::HostCall;
  // Each row fails the nth call of one kind, counted over the whole undo, so the cuts fall at
  // different stages of it.
  const std::pair<HostCall, int> kCuts[] = {
      {HostCall::MoveFile, 1}, {HostCall::MoveFile, 2}, {HostCall::WriteAt, 2},
      {HostCall::Truncate, 1}, {HostCall::Sync, 3},     {HostCall::WriteAt, 4},
  };
  for (const auto& [call, nth] : kCuts) {
    JournalRig rig;
    rig.writeDataFiles(
        "BASE\r\n\x1A"
        "TAIL",
        "FOUR\r\n", "SEVEN\r\n");
    rig.prepare();
    const auto before = rig.ledgerFiles();
    ASSERT_EQ(rig.runPasses({"123 456 789"}), 0);

    // The failing host wraps the real one for this single undo. The pass before it and the undo
    // that finishes the work run without the failure.
    testing::FailingHostFiles failing(rig.dir.host());
    failing.failOn(call, FailureKind::DeviceIoError, nth);
    const CommandReport cut = undoNewestPass(failing, "");
    EXPECT_EQ(cut.status, 1) << static_cast<int>(call) << " " << nth;
    EXPECT_NE(cut.err.find("run palverin --undo again"), std::string::npos) << cut.err;
    const CommandReport finished = rig.undo();
    EXPECT_EQ(finished.status, 0) << static_cast<int>(call) << " " << nth << ": " << finished.err;
    EXPECT_EQ(rig.ledgerFiles(), before) << static_cast<int>(call) << " " << nth;
    // The finished undo must also be recorded as such, or this third call would take the pass back
    // again.
    EXPECT_EQ(rig.undo().status, 1);
  }
}

// A host failure while the undo looks its files over names the file it met
// it at, and the undo changes nothing.
TEST(Undo, AFailureWhileCheckingNamesItsFile) {
  // The first name is the one the host is asked for, the second the one the message shows.
  // LED00456.DAT is absent after the pass but is looked at all the same, because a file is to come
  // back under that name.
  const std::pair<std::string, std::string> kLookedAt[] = {
      {"C:LEDGER.UND\\00001-01.DAT", "LEDGER.UND\\00001-01.DAT"},
      {"C:LED00456.DAT", "LED00456.DAT"},
      {"C:LEDGER.NDX", "LEDGER.NDX"},
      {"C:LED00123.DAT", "LED00123.DAT"},
  };
  for (const auto& [canonical, shown] : kLookedAt) {
    JournalRig rig;
    rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
    rig.prepare();
    ASSERT_EQ(rig.runPasses({"123 456 789"}), 0);
    const auto after = rig.ledgerFiles();

    testing::FailingHostFiles failing(rig.dir.host());
    failing.failFor(testing::HostCall::Open, canonical, FailureKind::DiskFull);
    // Opening and asking for the kind both fail for the name, so the test does not depend on which
    // of the two the check uses for a given file.
    failing.failFor(testing::HostCall::KindOf, canonical, FailureKind::DiskFull);
    const CommandReport refused = undoNewestPass(failing, "");
    EXPECT_EQ(refused.status, 1) << canonical;
    EXPECT_EQ(refused.err, "palverin: cannot undo pass 1: " + shown + ": Disk full; nothing was changed\n");
    EXPECT_EQ(rig.ledgerFiles(), after) << canonical;
  }
}

// A lone LF, or LF CR, in a text is a character of its line: preparation pads
// it to a whole record, and the index stays aligned for the pass.
TEST(Undo, TextsHoldingLineEndBytesAreMergedAndUndone) {
  JournalRig rig("00123BAKER\r\n00456BA\nKER\r\n00789BA\n\rKER\r\n00790BAKER\r\n");
  rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
  rig.prepare();
  const auto before = rig.ledgerFiles();
  // Four lines make four records, 188 bytes. Had the lone LF been taken for a line end, the index
  // would hold more records and the offsets below would be wrong.
  ASSERT_EQ(before.at("LEDGER.NDX").size(), 4u * 47);
  ASSERT_EQ(rig.runPasses({"123 456 789"}), 0) << rig.screen();
  EXPECT_EQ(rig.read("LED00123.DAT"), "BASE\r\nFOUR\r\nSEVEN\r\n");
  const std::string index = rig.read("LEDGER.NDX");
  EXPECT_EQ(index.substr(47, 47), testing::indexRecord("00456"));
  EXPECT_EQ(index.substr(94, 47), testing::indexRecord("00789"));

  const CommandReport undone = rig.undo();
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_EQ(rig.ledgerFiles(), before);
}

// The index and each duplicate's data file are read once in a pass: the scan
// at the opening finds every record, and a kept file's checksum is summed
// while it is appended. What lies past an end-of-file mark is read apart.
TEST(Undo, APassReadsTheIndexAndEachDuplicateOnce) {
  // Over 300,000 bytes, so that appending and summing have a long file to work through; a second
  // reading for the checksum would double the count.
  std::string big;
  while (big.size() < 300'000) big += "A LINE OF A LARGE DUPLICATE " + std::to_string(big.size()) + "\r\n";
  const std::string marked = "MARKED\r\n\x1A" + std::string(5'000, 'z');
  JournalRig rig;
  rig.writeDataFiles("BASE\r\n", big, marked);
  rig.prepare();
  const auto before = rig.ledgerFiles();
  // The counter already holds what the rig's own preparation read, so only the difference across
  // the run is compared.
  const std::uint64_t indexBefore = rig.host.bytesRead("C:LEDGER.NDX");
  ASSERT_EQ(rig.runPasses({"123 456 789"}), 0) << rig.screen();
  EXPECT_EQ(rig.host.bytesRead("C:LED00456.DAT"), big.size());
  // The total is still the file's exact size, 9 + 5,000 bytes: the part behind the mark is read
  // once too, though separately.
  EXPECT_EQ(rig.host.bytesRead("C:LED00789.DAT"), marked.size());
  // The run's preparation copies it once, then the pass scans it once.
  EXPECT_EQ(rig.host.bytesRead("C:LEDGER.NDX") - indexBefore, 2u * 5 * 47);

  const CommandReport undone = rig.undo();  // the MOVE records' sums hold
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_EQ(rig.ledgerFiles(), before);
}

TEST(Undo, ATornLastRecordIsLeftOutAndCutOffByTheNextPass) {
  JournalRig rig;
  rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
  rig.prepare();
  ASSERT_EQ(rig.runPasses({"123 456"}), 0);
  const auto afterFirst = rig.ledgerFiles();
  const std::string whole = rig.read("LEDGER.JNL");
  // A crash in the middle of writing the next pass's first record.
  rig.write("LEDGER.JNL", whole + "PASS 2 12-23-2026 30303132 1 12 12 - 1 23");
  EXPECT_NE(rig.history().out.find("1  "), std::string::npos);

  ASSERT_EQ(rig.runPasses({"123 789"}), 0);
  const std::string journal = rig.read("LEDGER.JNL");
  // The new pass takes number 2 again: a pass of which only a torn record was written does not use
  // up its number.
  EXPECT_TRUE(journal.starts_with(whole + "PASS 2 ")) << journal;
  // This also shows that the torn line is gone. Left in front of the new pass's records, it would
  // be a bad line with whole records after it, which is refused as damage below.
  EXPECT_EQ(rig.undo().status, 0);
  EXPECT_EQ(rig.ledgerFiles(), afterFirst);

  // A bad line with whole records after it is no torn tail: nothing is undone.
  std::string damaged = rig.read("LEDGER.JNL");
  // One changed letter leaves the line's length and layout alone, so the checksum is what gives it
  // away.
  damaged[damaged.find("BLANK") + 1] = 'X';
  rig.write("LEDGER.JNL", damaged);
  const CommandReport refused = rig.undo();
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.err.starts_with("palverin: LEDGER.JNL:3: damaged: the line fails its checksum"))
      << refused.err;
}

}  // namespace
}  // namespace palverin

namespace palverin {
namespace {

// Unlike the test that counts calls, this one ties the failure to a file and compares the whole
// message: file, step in brackets, and the host's error. The base appears twice, since cutting it
// back and syncing it are reported as different steps.
TEST(Undo, AnUndoCutShortNamesTheFileAndWhatWasDoneToIt) {
  using testing::HostCall;
  struct Cut {
    HostCall call;
    const char* file;
    FailureKind kind;
    const char* said;
  };
  const Cut kCuts[] = {
      {HostCall::MoveFile, "C:LEDGER.UND\\00001-02.DAT", FailureKind::DeviceIoError,
       "stopped at LEDGER.UND\\00001-02.DAT (rename): Device I/O error"},
      {HostCall::WriteAt, "C:LEDGER.NDX", FailureKind::DiskFull, "stopped at LEDGER.NDX (write): Disk full"},
      {HostCall::Truncate, "C:LED00123.DAT", FailureKind::DiskFull, "stopped at LED00123.DAT (truncate): Disk full"},
      {HostCall::Sync, "C:LED00123.DAT", FailureKind::DeviceIoError,
       "stopped at LED00123.DAT (sync): Device I/O error"},
  };
  for (const Cut& c : kCuts) {
    JournalRig rig;
    rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
    rig.prepare();
    const auto before = rig.ledgerFiles();
    ASSERT_EQ(rig.runPasses({"123 456 789"}), 0);
    // Set only after the pass has run, as the pass uses the same files and could otherwise meet
    // the failure itself.
    rig.host.failFor(c.call, c.file, c.kind);
    const CommandReport cut = undoNewestPass(rig.host, "");
    EXPECT_EQ(cut.err, std::string("palverin: the undo of pass 1 ") + c.said +
                           "; run palverin --undo again to finish it\n");
    // The failure is lifted before the next undo, which then has to carry on from wherever this
    // one stopped.
    rig.host.clear();
    EXPECT_EQ(rig.undo().status, 0) << c.said;
    EXPECT_EQ(rig.ledgerFiles(), before) << c.said;
  }
}

TEST(Undo, AFailedLastSyncIsFinishedByTheNextUndo) {
  JournalRig rig;
  rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
  rig.prepare();
  const auto before = rig.ledgerFiles();
  ASSERT_EQ(rig.runPasses({"123 456 789"}), 0);
  // The first sync of the journal marks the undo begun, the second its end.
  rig.host.add({.call = testing::HostCall::Sync, .kind = FailureKind::DeviceIoError, .nth = 2,
                .name = std::string("C:LEDGER.JNL")});
  // All files are back by now and only the closing mark is in doubt, so the message says the undo
  // is done, yet the status is 1 and another run is asked for.
  const CommandReport cut = undoNewestPass(rig.host, "");
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.err,
            "palverin: the undo of pass 1 is done, but LEDGER.JNL (sync) failed: Device I/O error; run palverin "
            "--undo again to finish it\n");
  EXPECT_EQ(rig.ledgerFiles(), before);
  rig.host.clear();
  const CommandReport finished = rig.undo();
  EXPECT_EQ(finished.status, 0) << finished.err;
  // The repeated undo reports pass 1 as undone instead of finding nothing left; only the call
  // after it finds nothing.
  EXPECT_TRUE(finished.out.starts_with("Undid pass 1")) << finished.out;
  EXPECT_EQ(rig.undo().err, "palverin: nothing left to undo\n");
}

}  // namespace
}  // namespace palverin
