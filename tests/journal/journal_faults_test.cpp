// The undo journal at its edges: a journal that cannot be read now, forged
// kept-file names, the folder's name taken by a link or a file, and the
// journal changed by another process between the passes of a run.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/text.h"
#include "journal/journal_rig.h"
#include "support/child_process.h"
#include "support/failing_opens.h"

namespace palverin {
namespace {

using testing::HostCall;
using testing::JournalRig;

// Drives whole runs and the undo, history and forget commands over a temporary ledger directory,
// disturbs that directory or the host calls on it, and compares what is left with snapshots taken
// earlier. ledgerFiles() gives those snapshots, holding the index and data files but not the
// journal or kept files, which are checked apart. Faults and hooks are set on rig.host, so a run
// or command that should meet them must be handed that host; the rig's own undo(), history() and
// forget() go through dir.host(). Snapshots must be taken after prepare(), which may rewrite the
// index.
constexpr const char* kJournal = "C:LEDGER.JNL";

// One pass "123 456 789" done; the files as they were before it.
std::map<std::string, std::string> afterOnePass(JournalRig& rig) {
  rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
  rig.prepare();
  auto before = rig.ledgerFiles();
  // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
  // returns a map.
  EXPECT_EQ(rig.runPasses({"123 456 789"}), 0);
  return before;
}

// A run that asks for one pass, then quits at the next base prompt.
int runRefusedPass(JournalRig& rig, std::string_view pass) {
  std::string typed;
  for (char c : pass) typed += c == ' ' ? '\r' : c;
  // The pass "123 790" is typed as 123, Enter, 790, then Enter twice: once to end the number and
  // once, on an empty entry, to end the list. runPasses() types a "k" after that; here it is left
  // out because a refused pass goes straight back to the base prompt, where "\rk" quits.
  rig.script().type(testing::kSkipListing).type(typed).type("\r\r").type("\rk");
  PassJournal journal(rig.host);
  return runProgram(RunDevices{rig.console, rig.files, rig.commands, rig.printer, rig.out, journal});
}

// A refused pass whose message stands above the base prompt asked again, as
// after the other refusals of the base's opening (not the termination texts).
bool refusedToTheBasePrompt(const JournalRig& rig, std::string_view message) {
  const std::string screen = rig.screen();
  const std::string prompt = "ENTER LEDGER NUMBER TO STORE AS BASE";
  const std::size_t shown = screen.find(message);
  // When the message is missing, shown is npos and this search finds nothing either, so the result
  // is false without a special case.
  const std::size_t again = screen.find(prompt, shown);
  // The first prompt must stand above the message and another below it. A screen with the prompt
  // on one side alone fails, and so does one without any prompt, since npos is not less than
  // shown.
  return shown != std::string::npos && again != std::string::npos && screen.find(prompt) < shown;
}

// One way for reading to fail: the host call that is made to fail and the kind it reports, whose
// failureMessage() text is then expected both on the screen and in the commands' errors.
struct ReadFault {
  const char* name;
  HostCall call;
  FailureKind kind;
};

// Taking an unreadable journal for an absent one would let a new pass start without the earlier
// records, and the pass already made could no longer be undone. So each row demands a refusal,
// unchanged files, and a working undo once the fault is gone.
TEST(JournalFaults, AJournalThatCannotBeReadIsNeverTakenForNone) {
  const ReadFault kFaults[] = {
      {"no file descriptor left (EMFILE)", HostCall::Open, FailureKind::PathFileAccessError},
      {"too many files", HostCall::Open, FailureKind::TooManyFiles},
      {"no memory", HostCall::Open, FailureKind::OutOfMemory},
      {"an I/O error opening it", HostCall::Open, FailureKind::DeviceIoError},
      {"an I/O error reading it", HostCall::ReadAt, FailureKind::DeviceIoError},
  };
  for (const ReadFault& f : kFaults) {
    JournalRig rig;
    const auto before = afterOnePass(rig);
    const auto merged = rig.ledgerFiles();
    const std::string journal = rig.read("LEDGER.JNL");
    const std::string said = std::string(failureMessage(f.kind));

    // Set after the first pass so that there is a journal to protect, and tied to its name so that
    // other files still open normally.
    rig.host.failFor(f.call, kJournal, f.kind);
    // A refused pass is not a failed run: the operator quits at the prompt and the status is 0.
    EXPECT_EQ(runRefusedPass(rig, "123 790"), 0) << f.name;
    EXPECT_TRUE(refusedToTheBasePrompt(rig, said)) << f.name << "\n" << rig.screen();
    EXPECT_EQ(rig.read("LEDGER.JNL"), journal) << f.name;
    EXPECT_EQ(rig.ledgerFiles(), merged) << f.name;

    // Called directly with rig.host, because rig.undo() and rig.history() would use dir.host()
    // instead.
    for (const CommandReport& refused : {undoNewestPass(rig.host, ""), showHistory(rig.host, "")}) {
      EXPECT_EQ(refused.status, 1) << f.name;
      EXPECT_EQ(refused.err, "palverin: LEDGER.JNL: " + said + "\n") << f.name;
      EXPECT_EQ(refused.out, "") << f.name;
    }
    rig.host.clear();
    EXPECT_EQ(rig.undo().status, 0) << f.name;
    EXPECT_EQ(rig.ledgerFiles(), before) << f.name;
  }
}

// Every descriptor the process may have is taken for the span of `use`: what
// EMFILE is to an opening.
template <class Use>
void withoutDescriptors(Use&& use) {
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // The copy keeps the hard limit, so the soft limit can be raised to its old value afterwards
  // without privileges.
  rlimit low = saved;
  // A small limit keeps the loop below short where the process may have a very large number of
  // descriptors.
  low.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> taken;
  // dup() hands out the lowest free descriptor, so repeating it until it fails fills the gaps
  // below the limit as well.
  for (int descriptor; (descriptor = ::dup(0)) >= 0;) taken.push_back(descriptor);
  use();
  for (int descriptor : taken) ::close(descriptor);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
}

// A full disk met while opening a file that is there: the program's own
// looks at the ledger files (the undo's checks) and its own files say so; only
// the merge's opening for reading keeps its "File not found", and only a file
// to be made in a full directory "Too many files".
TEST(JournalFaults, AFullDiskAtAnOpeningIsToldAsOne) {
  JournalRig rig;
  (void)afterOnePass(rig);
  const std::string said = testing::inChildProcess([&] {
    constexpr int kOpening = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    if (!testing::failOpensWith(O_RDONLY | kOpening, ENOSPC) ||
        !testing::failOpensWith(O_RDWR | O_CREAT | kOpening, ENOSPC))
      return std::string("skipped");
    HostFiles& host = rig.dir.host();
    const auto kind = [](const auto& result) {
      return result ? std::string("opened") : std::string(failureMessage(result.error()));
    };
    return concat(kind(lengthOf(host, *nameOf("LED00123.DAT"))), "; ",
                  kind(host.open(*nameOf("LED00123.DAT"), HostOpen::ReadWriteCreate)), "; ",
                  kind(host.open(*nameOf("LED00123.DAT"), HostOpen::Read)), "; ",
                  kind(host.open(*nameOf("LED00999.DAT"), HostOpen::ReadWriteCreate)), "; ", rig.undo().err);
  });
  if (said == "skipped") GTEST_SKIP() << "no seccomp filter here";
  EXPECT_EQ(said, "Disk full; Disk full; File not found; Too many files; palverin: LEDGER.JNL: Disk full\n");
}

TEST(JournalFaults, NoDescriptorLeftIsNoMissingJournal) {
  JournalRig rig;
  (void)afterOnePass(rig);
  CommandReport history;
  // The report is carried out of the lambda and checked later, when descriptors are available
  // again.
  withoutDescriptors([&] { history = rig.history(); });
  EXPECT_EQ(history.status, 1);
  EXPECT_EQ(history.err, "palverin: LEDGER.JNL: Path/File access error\n");
  // The same command succeeds once the descriptors are back, so the error came from the shortage
  // and not from the journal.
  EXPECT_EQ(rig.history().status, 0);
}

// The journal of one pass with its `kind` record (KEEP or MOVE) for the
// duplicate at position 1 rewritten by `forge`, with a valid checksum.
std::string forgedJournal(const std::string& journal, std::string_view kind,
                          const std::function<void(JournalRecord&)>& forge) {
  std::string forged;
  std::size_t start = 0;
  for (std::size_t end; (end = journal.find('\n', start)) != std::string::npos; start = end + 1) {
    JournalRecord record;
    EXPECT_TRUE(parseRecord(std::string_view(journal).substr(start, end - start), record));
    if (record.kind == kind && record.fields[1] == "1") forge(record);
    forged += formatRecord(record);
  }
  return forged;
}

// The kept file's name in a KEEP or MOVE record, and the name the undo gives
// the file back under (the host's spelling), which follows it.
std::string& folderFileOf(JournalRecord& record) { return record.fields.at(record.kind == "KEEP" ? 3 : 5); }
std::string& writtenNameOf(JournalRecord& record) { return record.fields.at(record.kind == "KEEP" ? 4 : 6); }

TEST(JournalFaults, AForgedKeptFileNameIsDamageAndNothingMoves) {
  const std::pair<const char*, std::function<void(JournalRecord&)>> kForgeries[] = {
      {"a name outside the folder", [](JournalRecord& r) { folderFileOf(r) = "..\\..\\X.DAT"; }},
      {"another pass's name", [](JournalRecord& r) { folderFileOf(r) = "00002-01.DAT"; }},
      {"another position's name", [](JournalRecord& r) { folderFileOf(r) = "00001-02.DAT"; }},
      {"a name of another form", [](JournalRecord& r) { folderFileOf(r) = "00001-01.EXE"; }},
      {"a position the pass does not have", [](JournalRecord& r) { r.fields[1] = "7"; }},
      {"a pass the record is not in", [](JournalRecord& r) { r.fields[0] = "2"; }},
      {"another file to give it back as", [](JournalRecord& r) { writtenNameOf(r) = hexOf("X.DAT"); }},
      {"a name in another directory", [](JournalRecord& r) { writtenNameOf(r) = hexOf("..\\led00456.dat"); }},
  };
  // The planned move in the intent, and the move END records.
  const std::pair<std::string_view, int> kRecords[] = {{"KEEP", 4}, {"MOVE", 7}};
  for (const auto& [kind, line] : kRecords) {
    for (const auto& [name, forge] : kForgeries) {
      JournalRig rig;
      (void)afterOnePass(rig);
      rig.write("X.DAT", "NOT A LEDGER FILE\r\n");
      rig.write("LEDGER.JNL", forgedJournal(rig.read("LEDGER.JNL"), kind, forge));
      const auto merged = rig.ledgerFiles();
      const auto kept = rig.dir.entries("LEDGER.UND");

      const CommandReport refused = rig.undo();
      EXPECT_EQ(refused.status, 1) << kind << ", " << name;
      EXPECT_TRUE(refused.err.starts_with(concat("palverin: LEDGER.JNL:", line, ": damaged: a record (", kind,
                                                 ") that does not fit the records before it; nothing was changed\n")))
          << kind << ", " << name << ": " << refused.err;
      EXPECT_EQ(rig.ledgerFiles(), merged) << kind << ", " << name;
      EXPECT_EQ(rig.dir.entries("LEDGER.UND"), kept) << kind << ", " << name;
      EXPECT_EQ(rig.read("X.DAT"), "NOT A LEDGER FILE\r\n") << kind << ", " << name;
    }
  }
}

TEST(JournalFaults, AFolderNameThatIsNoFolderOfOursRefusesThePassBeforeAnyChange) {
  // Links must be recognised as links whether or not their target exists. The FIFO matters because
  // opening one for reading normally blocks until a writer comes, which would hang the run.
  const std::pair<const char*, std::function<void(JournalRig&)>> kTaken[] = {
      {"a link to a directory elsewhere",
       [](JournalRig& r) { std::filesystem::create_directory_symlink(r.dir.path("OUTSIDE"), r.dir.path("LEDGER.UND")); }},
      {"a dangling link",
       [](JournalRig& r) { std::filesystem::create_symlink(r.dir.path("GONE"), r.dir.path("LEDGER.UND")); }},
      {"a file", [](JournalRig& r) { r.write("LEDGER.UND", "A FILE\r\n"); }},
      {"a FIFO", [](JournalRig& r) { ASSERT_EQ(::mkfifo(r.dir.path("LEDGER.UND").c_str(), 0600), 0); }},
  };
  for (const auto& [name, take] : kTaken) {
    JournalRig rig;
    rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
    rig.prepare();
    rig.dir.makeDirectory("OUTSIDE");
    // Done after prepare(), which must not have made LEDGER.UND itself: creating the links would
    // throw if the name existed.
    take(rig);
    const auto before = rig.ledgerFiles();

    EXPECT_EQ(runRefusedPass(rig, "123 456 789"), 0) << name;
    EXPECT_TRUE(refusedToTheBasePrompt(rig, "Path/File access error")) << name << "\n" << rig.screen();
    EXPECT_EQ(rig.ledgerFiles(), before) << name;
    EXPECT_TRUE(rig.dir.entries("OUTSIDE").empty()) << name;
    // The refused pass left nothing in the journal.
    EXPECT_EQ(rig.read("LEDGER.JNL").find("PASS "), std::string::npos) << name;
    EXPECT_EQ(rig.history().err, "palverin: LEDGER.UND: Path/File access error\n") << name;
  }
}

TEST(JournalFaults, AnUndoThroughAFolderSwappedForALinkChangesNothing) {
  JournalRig rig;
  (void)afterOnePass(rig);
  const auto merged = rig.ledgerFiles();
  // The kept files copied elsewhere, and the folder's name made a link to them.
  std::filesystem::rename(rig.dir.path("LEDGER.UND"), rig.dir.path("OUTSIDE"));
  // The kept files can still be reached through the link under their recorded names, so the undo
  // has to look at what LEDGER.UND itself is, not just whether the files are found.
  std::filesystem::create_directory_symlink(rig.dir.path("OUTSIDE"), rig.dir.path("LEDGER.UND"));
  const auto outside = rig.dir.entries("OUTSIDE");
  const CommandReport refused = rig.undo();
  EXPECT_EQ(refused.err,
            "palverin: cannot undo pass 1: LEDGER.UND: not a folder of palverin's own (a link, a file or a "
            "FIFO)\npalverin: nothing was changed\n");
  EXPECT_EQ(rig.ledgerFiles(), merged);
  EXPECT_EQ(rig.dir.entries("OUTSIDE"), outside);
}

TEST(JournalFaults, AFolderSwappedForALinkBeforeTheMoveSendsNothingOutside) {
  JournalRig rig;
  rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
  rig.prepare();
  rig.dir.makeDirectory("OUTSIDE");
  // After the plan, just as the first duplicate is to be moved: another
  // process puts a link to OUTSIDE in the folder's place.
  rig.host.before(HostCall::MoveFile, 1, [&] {
    // The real folder lives on as UND.OLD, so a move that still reached it by an open handle would
    // show up there; both places are checked to be empty.
    std::filesystem::rename(rig.dir.path("LEDGER.UND"), rig.dir.path("UND.OLD"));
    std::filesystem::create_directory_symlink(rig.dir.path("OUTSIDE"), rig.dir.path("LEDGER.UND"));
  });
  (void)rig.runPasses({"123 456 789"});
  EXPECT_TRUE(rig.dir.entries("OUTSIDE").empty());
  EXPECT_TRUE(rig.dir.entries("UND.OLD").empty());
  EXPECT_EQ(rig.read("LED00456.DAT"), "FOUR\r\n");
  EXPECT_EQ(rig.read("LED00789.DAT"), "SEVEN\r\n");
}

// Another process puts something else under a duplicate's name after its lines
// were appended, just before its move: that is not the file the MOVE record
// sums, so it stays where it is, and the folder gets nothing for it.
struct Swap {
  const char* name;
  bool link;  // a link to a copy elsewhere, else a copy in its place
};

TEST(JournalFaults, ADuplicateSwappedBeforeItsMoveIsNotTakenIntoTheFolder) {
  for (const Swap swap : {Swap{"a link", true}, Swap{"a copy", false}}) {
    JournalRig rig;
    rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
    rig.prepare();
    const auto before = rig.ledgerFiles();
    rig.write("ELSEWHERE.DAT", "FOUR\r\n");
    rig.host.before(HostCall::MoveFile, 1, [&] {
      std::filesystem::rename(rig.dir.path("LED00456.DAT"), rig.dir.path("AWAY.DAT"));
      if (swap.link)
        std::filesystem::create_symlink(rig.dir.path("ELSEWHERE.DAT"), rig.dir.path("LED00456.DAT"));
      else
        std::filesystem::copy_file(rig.dir.path("ELSEWHERE.DAT"), rig.dir.path("LED00456.DAT"));
    });
    EXPECT_EQ(rig.runPasses({"123 456 789"}), 0) << swap.name;
    EXPECT_EQ(rig.dir.entries("LEDGER.UND"), (std::vector<std::string>{"00001-02.DAT"})) << swap.name;
    EXPECT_EQ(std::filesystem::is_symlink(rig.dir.path("LED00456.DAT")), swap.link) << swap.name;
    EXPECT_EQ(rig.read("AWAY.DAT"), "FOUR\r\n") << swap.name;
    EXPECT_EQ(rig.read("LED00123.DAT"), "BASE\r\nFOUR\r\nSEVEN\r\n") << swap.name;

    if (swap.link) {
      const auto merged = rig.ledgerFiles();
      const CommandReport refused = rig.undo();
      EXPECT_EQ(refused.status, 1);
      EXPECT_EQ(refused.err,
                "palverin: cannot undo pass 1: LED00456.DAT: a link, a directory or a device stands under this "
                "name\npalverin: nothing was changed\n");
      EXPECT_EQ(rig.ledgerFiles(), merged);
      // The operator puts the file back by hand.
      std::filesystem::remove(rig.dir.path("LED00456.DAT"));
      std::filesystem::rename(rig.dir.path("AWAY.DAT"), rig.dir.path("LED00456.DAT"));
    }
    // The journal says the file never left: the undo leaves whatever stands there.
    const CommandReport undone = rig.undo();
    EXPECT_EQ(undone.status, 0) << swap.name << ": " << undone.err;
    auto expected = before;
    if (!swap.link) expected["LED00456.DAT"] = "FOUR\r\n";  // the copy, which stays
    EXPECT_EQ(rig.ledgerFiles(), expected) << swap.name;
  }
}

TEST(JournalFaults, AKeptNameTakenAlreadyIsPassedOverAndTheDuplicateStillMoves) {
  JournalRig rig;
  rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
  rig.prepare();
  const auto before = rig.ledgerFiles();
  // Left over by a --forget of old that removed the journal first.
  rig.write("LEDGER.UND/00001-01.DAT", "LEFT OVER\r\n");
  // With .DAT and .001 both taken, the search has to go on to .002, which is where the duplicate
  // is expected.
  rig.write("LEDGER.UND/00001-01.001", "LEFT OVER TOO\r\n");
  ASSERT_EQ(rig.runPasses({"123 456 789"}), 0);
  EXPECT_FALSE(rig.exists("LED00456.DAT"));
  EXPECT_EQ(rig.read("LEDGER.UND/00001-01.002"), "FOUR\r\n");
  EXPECT_EQ(rig.read("LEDGER.UND/00001-01.DAT"), "LEFT OVER\r\n");
  // The undo must follow the name in the journal: rebuilding the usual 00001-01.DAT would bring
  // back the left-over bytes instead of FOUR.
  const CommandReport undone = rig.undo();
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_EQ(rig.ledgerFiles(), before);
  EXPECT_EQ(rig.dir.entries("LEDGER.UND"), (std::vector<std::string>{"00001-01.001", "00001-01.DAT"}));
}

TEST(JournalFaults, AForgetCutShortAtEachRemovalLeavesAJournalThatStillSaysWhatIsThere) {
  // Two passes keep three files: the removals are those three, then the journal.
  for (int cut = 1; cut <= 4; ++cut) {
    JournalRig rig;
    rig.writeDataFiles("BASE\r\n", "FOUR\r\n", "SEVEN\r\n");
    rig.write("LED00790.DAT", "SEVEN NINETY\r\n");
    rig.prepare();
    ASSERT_EQ(rig.runPasses({"123 456 789", "791 790"}), 0);
    // Cuts 1 to 3 fail on a kept file; cut 4 fails on the journal, when the kept files are already
    // gone.
    rig.host.failOn(HostCall::Remove, FailureKind::DeviceIoError, cut);
    const CommandReport forgot = forgetJournal(rig.host, "");
    EXPECT_EQ(forgot.status, 1) << "cut at removal " << cut;
    rig.host.clear();
    const std::string history = rig.history().out;
    EXPECT_NE(history.find("A --forget was cut short"), std::string::npos) << cut << "\n" << history;
    // No earlier pass may still be shown as complete, since its kept files may have been removed.
    EXPECT_EQ(history.find("complete"), std::string::npos) << cut << "\n" << history;

    const auto beforePass = rig.ledgerFiles();
    ASSERT_EQ(rig.runPasses({"791 123"}), 0);
    // Makes sure the new pass changed something; otherwise the comparison after its undo would
    // prove nothing.
    EXPECT_NE(rig.ledgerFiles(), beforePass) << cut;
    const CommandReport undone = rig.undo();
    EXPECT_EQ(undone.status, 0) << cut << ": " << undone.err;
    EXPECT_EQ(rig.ledgerFiles(), beforePass) << cut;
    // Undo stops at the cut forget: the two passes before it stay out of reach.
    EXPECT_EQ(rig.undo().err, "palverin: nothing left to undo\n") << cut;
    EXPECT_EQ(rig.forget().status, 0) << cut;
    EXPECT_FALSE(rig.exists("LEDGER.JNL")) << cut;
    EXPECT_TRUE(rig.dir.entries("LEDGER.UND").empty()) << cut;
  }
}

TEST(JournalFaults, TheJournalChangedByAnotherProcessBetweenPassesIsReadAgain) {
  const std::pair<const char*, std::function<void(JournalRig&)>> kChanges[] = {
      {"a pass appended by another writer",
       [](JournalRig& r) {
         // A second PassJournal over the same directory plays the other process; the first object
         // learns nothing of it except through the file.
         PassJournal other(r.dir.host());
         ASSERT_TRUE(other.beginPass("", PassPlan::of("", "00790", {}), "01-02-2026"));
         PassPlan none;
         ASSERT_TRUE(other.planPass(none));
         ASSERT_TRUE(other.endPass());
       }},
      {"the journal removed", [](JournalRig& r) { std::filesystem::remove(r.dir.path("LEDGER.JNL")); }},
  };
  for (const auto& [name, change] : kChanges) {
    JournalRig rig;
    rig.prepare();
    // The same object makes both passes, with the change in between, so a pass number remembered
    // from the first would show.
    PassJournal journal(rig.dir.host());
    ASSERT_TRUE(journal.beginPass("", PassPlan::of("", "00123", {}), "01-02-2026"));
    PassPlan none;
    ASSERT_TRUE(journal.planPass(none));
    ASSERT_TRUE(journal.endPass());
    change(rig);
    ASSERT_TRUE(journal.beginPass("", PassPlan::of("", "00456", {}), "01-02-2026"));
    ASSERT_TRUE(journal.planPass(none));
    ASSERT_TRUE(journal.endPass());
    Result<JournalContents> contents = readJournal(rig.dir.host(), *canonicalName("LEDGER.JNL"));
    ASSERT_TRUE(contents) << name;
    const auto history = passesOf(contents->records);
    ASSERT_TRUE(history) << name;
    std::vector<std::pair<std::uint32_t, std::string>> passes;
    for (const PassEntry& pass : history->passes) passes.emplace_back(pass.number, pass.base);
    using Passes = decltype(passes);
    // The name is wrapped in a string to compare text, not pointers. After an appended pass 2 the
    // next must be 3; after a removal, numbering starts again at 1.
    const Passes expected = name == std::string("the journal removed")
                                ? Passes{{1, "00456"}}
                                : Passes{{1, "00123"}, {2, "00790"}, {3, "00456"}};
    EXPECT_EQ(passes, expected) << name;
  }
}

}  // namespace
}  // namespace palverin
