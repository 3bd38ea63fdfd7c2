// Merges stopped at every moment, then undone until nothing is left: every
// data file and LEDGER.NDX byte for byte as before the merge.
//
// In process, a crash before each change to a ledger file, with the journal
// cut back to what was synced last (what a power failure leaves): this fails
// as soon as any sync of the journal that a step relies on is taken away, and
// names the write-ahead invariant (pass_journal.h) that the change relies on.
// Then the real program killed with SIGKILL at moments spread over a merge of
// large data files (every invariant at once, with the real host's syncs).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "journal/journal_rig.h"
#include "support/child_process.h"

namespace palverin {
namespace {

using testing::JournalRig;

// Passes calls on until the chosen change to a ledger file has been made (a
// sync of one counts as a change, cut short before it is done); then the
// process "dies": the journal, the index and the data files lose every byte
// not yet synced (each goes back to what it held at its last sync, or when
// this run first opened it), and nothing works any more. Bytes of the journal
// whose writing was started may be on the disk or not: `startedSurvive` says
// which this crash leaves.
class CrashingHost final : public HostFiles {
 public:
  CrashingHost(HostFiles& inner, int crashAt, bool startedSurvive = false)
      : inner_(inner), crashAt_(crashAt), startedSurvive_(startedSurvive) {}
  [[nodiscard]] int changes() const { return changes_; }
  [[nodiscard]] bool crashed() const { return crashed_; }
  // The change after which the process died: "write LEDGER.NDX".
  [[nodiscard]] const std::string& crashedAt() const { return crashedAt_; }

  Result<HostFile> open(const DosName& name, HostOpen how) override {
    if (crashed_) return fail(FailureKind::DeviceIoError);
    // Creating a file is a change too.
    const bool creates = how != HostOpen::Read && how != HostOpen::ReadShared && how != HostOpen::ReadOwn &&
                         name.file != "LEDGER.JNL" &&
                         !inner_.exists(name).value_or(true);
    if (!crashed_ && keepsSyncedBytes(name) && !synced_bytes_.contains(name.text()))
      synced_bytes_[name.text()] = {name, bytesOf(name)};
    Result<HostFile> file = inner_.open(name, how);
    if (file && keepsSyncedBytes(name)) handles_[file->handle] = name.text();
    if (file) names_[file->handle] = name.file;
    if (creates) changed("create", name.file);
    if (file && name.file == "LEDGER.JNL") {
      journal_ = name;
      journalHandle_ = file->handle;
      if (!synced_) synced_ = inner_.length(file->handle).value_or(0);
    }
    return file;
  }
  Result<std::size_t> readAt(int h, std::uint64_t o, std::span<char> b) override {
    if (crashed_) return fail(FailureKind::DeviceIoError);
    return inner_.readAt(h, o, b);
  }
  Result<void> writeAt(int h, std::uint64_t o, std::span<const char> b) override {
    if (crashed_) return fail(FailureKind::DeviceIoError);
    Result<void> done = inner_.writeAt(h, o, b);
    if (h != journalHandle_) changed("write", names_[h]);
    return done;
  }
  Result<std::uint64_t> length(int h) override {
    if (crashed_) return fail(FailureKind::DeviceIoError);
    return inner_.length(h);
  }
  Result<void> truncate(int h, std::uint64_t l) override {
    if (crashed_) return fail(FailureKind::DeviceIoError);
    Result<void> done = inner_.truncate(h, l);
    if (h != journalHandle_) changed("truncate", names_[h]);
    return done;
  }
  Result<void> sync(int h) override {
    if (crashed_) return fail(FailureKind::DeviceIoError);
    if (handles_.contains(h)) {
      changed("sync", names_[h]);
      if (crashed_) return fail(FailureKind::DeviceIoError);
    }
    Result<void> synced = inner_.sync(h);
    if (synced && h == journalHandle_) synced_ = inner_.length(h).value_or(0);
    if (const auto file = handles_.find(h); synced && file != handles_.end()) {
      Held& held = synced_bytes_[file->second];
      held.bytes = bytesOf(held.name);
    }
    return synced;
  }
  void startSync(int h) override {
    inner_.startSync(h);
    if (!crashed_ && h == journalHandle_) started_ = inner_.length(h).value_or(0);
  }
  Result<void> close(int h) override {
    if (h == journalHandle_) journalHandle_ = -1;
    handles_.erase(h);
    return inner_.close(h);
  }
  Result<FileIdentity> identity(int h) override { return inner_.identity(h); }
  Result<bool> exists(const DosName& n) override {
    if (crashed_) return fail(FailureKind::DeviceIoError);
    return inner_.exists(n);
  }
  Result<FileIdentity> identityOf(const DosName& n) override { return inner_.identityOf(n); }
  Result<std::string> spelledName(const DosName& n) override { return inner_.spelledName(n); }
  Result<EntryKind> kindOf(const DosName& n) override {
    if (crashed_) return fail(FailureKind::DeviceIoError);
    return inner_.kindOf(n);
  }
  Result<void> remove(const DosName& n) override {
    if (crashed_) return fail(FailureKind::DeviceIoError);
    Result<void> done = inner_.remove(n);
    changed("remove", n.file);
    return done;
  }
  Result<void> rename(const DosName& f, const DosName& t) override {
    if (crashed_) return fail(FailureKind::DeviceIoError);
    Result<void> done = inner_.rename(f, t);
    changed("rename", f.file);
    return done;
  }
  Result<void> moveFile(const DosName& f, const DosName& t, std::optional<FileIdentity> only) override {
    if (crashed_) return fail(FailureKind::DeviceIoError);
    Result<void> done = inner_.moveFile(f, t, only);
    changed("move", f.file);
    return done;
  }
  Result<void> syncDirectoryOf(const DosName& n) override {
    if (crashed_) return fail(FailureKind::DeviceIoError);
    return inner_.syncDirectoryOf(n);
  }
  Result<void> makeDirectory(const DosName& n) override {
    if (crashed_) return fail(FailureKind::DeviceIoError);
    Result<void> done = inner_.makeDirectory(n);
    changed("make", n.file);
    return done;
  }
  Result<std::vector<DirectoryEntry>> listDirectory(const DosName& n) override {
    return inner_.listDirectory(n);
  }
  Result<void> lockDirectoryOf(const DosName& n) override { return inner_.lockDirectoryOf(n); }
  Result<void> copyPermissions(const DosName& f, const DosName& t) override {
    if (crashed_) return fail(FailureKind::DeviceIoError);
    Result<void> done = inner_.copyPermissions(f, t);
    changed("permissions of", t.file);
    return done;
  }

 private:
  // Counts a change that has just been made; the process dies right after the chosen one.
  void changed(std::string_view what, const std::string& changedFile) {
    if (crashed_ || ++changes_ != crashAt_) return;
    crashed_ = true;
    crashedAt_ = std::string(what) + " " + changedFile;
    for (const auto& [text, held] : synced_bytes_) {
      if (!held.bytes || !inner_.exists(held.name).value_or(false)) continue;  // created here, or moved
      Result<HostFile> file = inner_.open(held.name, HostOpen::ReadWriteCreate);
      if (!file) continue;
      (void)inner_.truncate(file->handle, 0);
      (void)inner_.writeAt(file->handle, 0, *held.bytes);
      (void)inner_.close(file->handle);
    }
    if (journal_) {
      Result<HostFile> file = inner_.open(*journal_, HostOpen::ReadWriteCreate);
      if (file) {
        const std::uint64_t synced = synced_.value_or(0);
        (void)inner_.truncate(file->handle, startedSurvive_ ? std::max(synced, started_) : synced);
        (void)inner_.close(file->handle);
      }
    }
  }

  // The index and the ledger data files: what a power failure may take back.
  static bool keepsSyncedBytes(const DosName& name) {
    return name.file == "LEDGER.NDX" || (name.file.starts_with("LED0") && name.file.ends_with(".DAT"));
  }
  std::optional<std::string> bytesOf(const DosName& name) {
    Result<HostFile> file = inner_.open(name, HostOpen::Read);
    if (!file) return std::nullopt;
    std::string bytes(inner_.length(file->handle).value_or(0), '\0');
    const std::size_t count = inner_.readAt(file->handle, 0, bytes).value_or(0);
    (void)inner_.close(file->handle);
    bytes.resize(count);
    return bytes;
  }

  struct Held {
    DosName name;
    std::optional<std::string> bytes;  // nothing: not there before this run
  };

  HostFiles& inner_;
  int crashAt_;
  bool startedSurvive_;
  std::uint64_t started_ = 0;  // the journal's length when its writing was last started
  std::map<std::string, Held> synced_bytes_;
  std::map<int, std::string> handles_;
  int changes_ = 0;
  bool crashed_ = false;
  std::string crashedAt_;
  std::map<int, std::string> names_;  // the file each handle was opened on
  std::optional<DosName> journal_;
  int journalHandle_ = -1;
  std::optional<std::uint64_t> synced_;
};

// The invariant of pass_journal.h that keeps a change undoable: what the
// journal must already hold on the disk when the change is made.
std::string invariantFor(const std::string& change) {
  if (change.starts_with("write LEDGER.NDX"))
    return "invariant 1 (the intent, every BLANK in it, on the disk before the index is written)";
  if (change.starts_with("sync "))
    return "invariants 2 and 5 (the pass taken back from its intent until END follows the syncs)";
  if (change.starts_with("move "))
    return "invariants 1 and 2 (the KEEP record on the disk names where the file went, whole)";
  if (change.starts_with("make "))
    return "no invariant (the folder holds nothing until a KEEP names a file for it)";
  return "invariant 1 (the intent on the disk before a ledger file is created or changed)";
}

void prepareSample(JournalRig& rig) {
  rig.write("LED00123.DAT",
            "BASE LINE\r\n\x1A"
            "OLD TAIL");
  rig.write("LED00456.DAT", "FOUR\r\nFIVE\r\nSIX\r\n");
  rig.write("LED00790.DAT", "READ ONLY\r\n");
  rig.write("LED00791.DAT", std::string("NUL\0INSIDE\r\n\x1A"
                                        "AFTER",
                                        18));
  rig.prepare();
  rig.makeReadOnly("LED00790.DAT");
}

// What the journal calls complete is on the disk: every entry such a pass
// blanked is still blank after the crash, and its base still holds what the
// pass appended.
void expectCompletePassesOnTheDisk(JournalRig& rig, const std::string& label) {
  Result<DosName> name = canonicalName("LEDGER.JNL");
  ASSERT_TRUE(name);
  Result<JournalContents> contents = readJournal(rig.dir.host(), *name);
  ASSERT_TRUE(contents) << label;
  const auto history = passesOf(contents->records);
  ASSERT_TRUE(history) << label;
  const std::string index = rig.read("LEDGER.NDX");
  for (const PassEntry& pass : history->passes) {
    if (!pass.ended || pass.undoStarted) continue;
    // (Unless a later pass took it as a duplicate.)
    if (!pass.appended.empty() && rig.exists("LED" + pass.base + ".DAT")) {
      EXPECT_GE(rig.read("LED" + pass.base + ".DAT").size(), pass.appended.back().length)
          << label << ": pass " << pass.number << " complete, its base shorter than it left it (invariant 5)";
    }
    for (const Blanking& blanking : pass.blankings) {
      const std::size_t offset = static_cast<std::size_t>(blanking.record - 1) * 47;
      EXPECT_EQ(index.substr(offset + 5, 40), std::string(40, ' '))
          << label << ": pass " << pass.number << " complete, record " << blanking.record << " not blank (invariant 5)";
    }
  }
}

// Undoes until nothing is left; the number of passes undone.
int undoAll(JournalRig& rig, const std::string& label) {
  for (int undone = 0; undone < 5; ++undone) {
    const CommandReport result = rig.undo();
    if (result.status != 0) {
      EXPECT_EQ(result.err, "palverin: nothing left to undo\n") << label;
      return undone;
    }
  }
  ADD_FAILURE() << label << ": undo does not end";
  return 5;
}

// Two passes of the sample: one with every kind of duplicate, one that
// creates its base.
constexpr std::string_view kSamplePasses = "123\r456\r789\r790\r791\r456\r\rk800\r123\r\rk\rk";

TEST(JournalCrash, EveryChangeCutShortByACrashIsUndone) {
  int changes = 0;
  {
    JournalRig rig;
    prepareSample(rig);
    CrashingHost host(rig.dir.host(), -1);
    FileTable files(host);
    PassJournal journal(host);
    rig.script().type(testing::kSkipListing).type(kSamplePasses);
    ASSERT_EQ(runProgram(RunDevices{rig.console, files, rig.commands, rig.printer, rig.out, journal}), 0)
        << rig.screen();
    changes = host.changes();
  }
  ASSERT_GT(changes, 10);
  for (const bool startedSurvive : {false, true}) {
    SCOPED_TRACE(startedSurvive ? "journal writes begun reached the disk" : "journal writes begun were lost");
    for (int crashAt = 1; crashAt <= changes; ++crashAt) {
      JournalRig rig;
      prepareSample(rig);
      const auto before = rig.ledgerFiles();
      std::string label;
      {
        CrashingHost host(rig.dir.host(), crashAt, startedSurvive);
        FileTable files(host);
        PassJournal journal(host);
        rig.script().type(testing::kSkipListing).type(kSamplePasses);
        (void)runProgram(RunDevices{rig.console, files, rig.commands, rig.printer, rig.out, journal});
        ASSERT_TRUE(host.crashed());
        label = "crash at change " + std::to_string(crashAt) + " of " + std::to_string(changes) + " (" +
                host.crashedAt() + "), " + invariantFor(host.crashedAt());
      }
      expectCompletePassesOnTheDisk(rig, label);
      undoAll(rig, label);
      EXPECT_EQ(rig.ledgerFiles(), before) << label << "\n" << rig.read("LEDGER.JNL");
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// ---- --undo N cut short ---------------------------------------------------------

// Three passes over six accounts that share no file: 101 102, 103 104, 105 106.
void runThreePasses(JournalRig& rig) {
  for (int n = 101; n <= 106; ++n)
    rig.write("LED00" + std::to_string(n) + ".DAT", std::string(static_cast<std::size_t>(n - 100), 'x') + "\r\n");
  rig.prepare();
  ASSERT_EQ(rig.runPasses({"101 102", "103 104", "105 106"}), 0);
}

std::string sixAccounts() {
  std::string index;
  for (int n = 101; n <= 106; ++n) index += "00" + std::to_string(n) + "ABLE\r\n";
  return index;
}

TEST(JournalCrash, AnUndoOfAMiddlePassCutShortAtEveryChangeIsFinishedByTheNextUndo) {
  std::map<std::string, std::string> expected;
  int changes = 0;
  {
    JournalRig rig(sixAccounts());
    runThreePasses(rig);
    CrashingHost host(rig.dir.host(), -1);
    ASSERT_EQ(undoPass(host, "", 2).status, 0);
    changes = host.changes();
    expected = rig.ledgerFiles();
  }
  ASSERT_GE(changes, 3);  // the move back, the index record, the base cut
  for (int crashAt = 1; crashAt <= changes; ++crashAt) {
    JournalRig rig(sixAccounts());
    runThreePasses(rig);
    std::string label;
    {
      CrashingHost host(rig.dir.host(), crashAt);
      (void)undoPass(host, "", 2);
      ASSERT_TRUE(host.crashed());
      label = "crash at change " + std::to_string(crashAt) + " of " + std::to_string(changes) + " (" +
              host.crashedAt() + ")";
    }
    // Finished by --undo 2, or by a plain --undo, which finishes a begun undo first.
    const CommandReport finished = crashAt % 2 == 0 ? undoPass(rig.dir.host(), "", 2) : rig.undo();
    EXPECT_EQ(finished.status, 0) << label << ": " << finished.err;
    EXPECT_TRUE(finished.out.starts_with("Undid pass 2 ")) << label << ": " << finished.out;
    EXPECT_EQ(rig.ledgerFiles(), expected) << label;
    EXPECT_EQ(undoPass(rig.dir.host(), "", 2).err, "palverin: pass 2 is undone already\n") << label;
    if (::testing::Test::HasFailure()) return;
  }
}

// ---- the real program, killed ------------------------------------------------

constexpr int kDuplicates = 4;
constexpr int kLinesEach = 8000;  // about 0.6 MB each, well past every buffer

std::string bigFile(int seed) {
  std::string bytes;
  for (int line = 0; line < kLinesEach; ++line)
    bytes +=
        "LEDGER " + std::to_string(seed) + " ENTRY " + std::to_string(line) + std::string(40, '.') + "\r\n";
  return bytes;
}

// Runs the program headless in `dir` with `keys` (or with `argument`), killed
// after `delay` unless it is negative; the exit status, or -1 when killed.
int runProgram(const std::filesystem::path& dir, const std::string& keysFile, const char* argument,
               std::chrono::microseconds delay) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    if (::chdir(dir.c_str()) != 0) ::_exit(100);
    const int in = ::open(keysFile.c_str(), O_RDONLY);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(in, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    const std::string program = std::string(PALVERIN_BINARY_DIR) + "/palverin";
    if (argument != nullptr)
      ::execl(program.c_str(), program.c_str(), argument, nullptr);
    else
      ::execl(program.c_str(), program.c_str(), nullptr);
    ::_exit(101);
  }
  return testing::killAfterAndReap(child, delay);
}

// The index and every data file of a ledger directory on the host, with their bytes.
std::map<std::string, std::string> ledgerFilesIn(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "LEDGER.NDX" || (name.starts_with("LED0") && name.ends_with(".DAT"))) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[name] = {std::istreambuf_iterator<char>(in), {}};
    }
  }
  return files;
}

// `to` made a copy of `from`, its folders included.
void freshCopy(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::remove_all(to);
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

TEST(JournalCrash, AKilledMergeIsUndoneByteForByte) {
  JournalRig rig;  // only for its directory helpers
  const std::filesystem::path keys = rig.dir.path("KEYS");
  std::string typed =
      "\x1b"
      "123\r";
  for (int d = 0; d < kDuplicates; ++d) typed += std::to_string(456 + d) + "\r";
  typed += "\rk\rk";
  rig.write("KEYS", typed);
  rig.write("KEYS.END", "\x1b\rk");

  // The ledger directory as a merge finds it: prepared once, copied for each kill.
  const std::filesystem::path prepared = rig.dir.path("PREPARED");
  {
    const std::filesystem::path& dir = prepared;
    std::filesystem::create_directories(dir);
    std::string index;
    for (int d = 0; d < kDuplicates; ++d) index += "00" + std::to_string(456 + d) + "BAKER\r\n";
    auto put = [&](const std::string& name, const std::string& bytes) {
      std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    put("LEDGER.NDX", "00123BAKER\r\n" + index);
    put("LED00123.DAT", "BASE\r\n\x1A");
    for (int d = 0; d < kDuplicates; ++d) put("LED00" + std::to_string(456 + d) + ".DAT", bigFile(d));
    ASSERT_EQ(runProgram(dir, rig.dir.path("KEYS.END"), nullptr, std::chrono::microseconds{-1}), 0);
  }
  auto fresh = [&](const std::filesystem::path& dir) { freshCopy(prepared, dir); };
  const auto ledgerFiles = ledgerFilesIn;

  const std::filesystem::path dir = rig.dir.path("LEDGERS");
  // A run's time: the median of three, so that one slowed by the machine
  // does not move every kill.
  auto timed = [&](const std::filesystem::path& keysFile) {
    std::array<long long, 3> times{};
    for (long long& time : times) {
      fresh(dir);
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(runProgram(dir, keysFile, nullptr, std::chrono::microseconds{-1}), 0);
      time = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    }
    std::ranges::sort(times);
    return times[1];
  };
  fresh(dir);
  const auto before = ledgerFiles(dir);

  // A few kills during preparation (where the interpreter works); the rest
  // from just before the merge to after the end, where the pass's own steps
  // lie. The runs are timed again for each round of kills; a round is run
  // again (twice at most) while no kill has landed inside a pass.
  constexpr int kKills = 20;
  constexpr int kEarlyKills = 5;
  constexpr int kRounds = 3;
  int undoneSome = 0;
  for (int round = 0; round < kRounds && undoneSome == 0; ++round) {
    const long long upToTheMerge = timed(rig.dir.path("KEYS.END"));
    const long long whole = timed(keys);
    ASSERT_NE(ledgerFiles(dir), before);
    for (int kill = 0; kill < kKills; ++kill) {
      const long long from = kill < kEarlyKills ? 0 : upToTheMerge * 9 / 10;
      const long long to = kill < kEarlyKills ? upToTheMerge : whole * 11 / 10;
      const int step = kill < kEarlyKills ? kill : kill - kEarlyKills;
      const int steps = kill < kEarlyKills ? kEarlyKills : kKills - kEarlyKills - 1;
      const std::chrono::microseconds delay{from + (to - from) * step / steps};
      fresh(dir);
      const int status = runProgram(dir, keys, nullptr, delay);
      ASSERT_TRUE(status == -1 || status == 0) << status;
      int undone = 0;
      while (runProgram(dir, keys, "--undo", std::chrono::microseconds{-1}) == 0) {
        ASSERT_LT(++undone, 3);
      }
      undoneSome += undone;
      EXPECT_TRUE(ledgerFiles(dir) == before) << "killed after " << delay.count() << " us of " << whole;
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(undoneSome, 0) << "no kill landed inside a pass";
}


TEST(JournalCrash, AKilledUndoOfAMiddlePassIsFinishedByTheNextOne) {
  JournalRig rig;  // only for its directory helpers
  std::string typed = "\x1b";
  for (const char* pass : {"101\r102\r\rk", "103\r104\r\rk", "105\r106\r\rk"}) typed += pass;
  rig.write("KEYS", typed + "\rk");

  // Three merged passes of large files, copied for each kill.
  const std::filesystem::path merged = rig.dir.path("MERGED");
  std::filesystem::create_directories(merged);
  std::string index;
  for (int n = 101; n <= 106; ++n) {
    index += "00" + std::to_string(n) + "ABLE\r\n";
    std::ofstream(merged / ("LED00" + std::to_string(n) + ".DAT"), std::ios::binary) << bigFile(n);
  }
  std::ofstream(merged / "LEDGER.NDX", std::ios::binary) << index;
  ASSERT_EQ(runProgram(merged, rig.dir.path("KEYS"), nullptr, std::chrono::microseconds{-1}), 0);

  auto fresh = [&](const std::filesystem::path& dir) { freshCopy(merged, dir); };
  const auto ledgerFiles = ledgerFilesIn;

  const std::filesystem::path dir = rig.dir.path("LEDGERS");
  fresh(dir);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(runProgram(dir, rig.dir.path("KEYS"), "--undo=2", std::chrono::microseconds{-1}), 0);
  const auto whole =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  const auto expected = ledgerFiles(dir);
  ASSERT_EQ(expected.count("LED00104.DAT"), 1u) << "pass 2's duplicate is back";

  constexpr int kKills = 20;
  for (int kill = 0; kill < kKills; ++kill) {
    fresh(dir);
    const std::chrono::microseconds delay{whole.count() * kill / (kKills - 3)};
    const int killed = runProgram(dir, rig.dir.path("KEYS"), "--undo=2", delay);
    ASSERT_TRUE(killed == -1 || killed == 0) << killed;
    // Finishes what was begun; after an undo that was not cut short, it
    // says the pass is undone already (status 1) and changes nothing.
    const int again = runProgram(dir, rig.dir.path("KEYS"), "--undo=2", std::chrono::microseconds{-1});
    EXPECT_EQ(again, killed == 0 ? 1 : again) << "after " << delay.count() << " us";
    EXPECT_TRUE(again == 0 || again == 1) << again;
    EXPECT_TRUE(ledgerFiles(dir) == expected) << "killed after " << delay.count() << " us of " << whole.count();
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace palverin
