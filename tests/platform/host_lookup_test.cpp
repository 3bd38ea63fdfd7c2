// Host files under DOS names: drives, the working directory, and the lookup
// of each name part without regard to case.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "files/dos_name.h"
#include "platform/drive_map.h"
#include "platform/host_file_system.h"
#include "support/ledger_dir.h"

namespace palverin::testing {
namespace {

// The host path a DOS name resolves to, relative to the ledger directory;
// "<76>" and the like for a failure.
std::string resolved(const LedgerDir& dir, PosixHostFiles& host, std::string_view name) {
  // Either step can fail, the name rules or the host lookup, and both give the same form, so an
  // expected number does not tell which one refused.
  auto canonical = canonicalName(name);
  if (!canonical) return "<" + std::to_string(static_cast<int>(canonical.error())) + ">";
  auto where = host.hostPathOf(*canonical);
  if (!where) return "<" + std::to_string(static_cast<int>(where.error())) + ">";
  std::string path = where->path;
  // The slash at the end keeps a sibling directory whose name merely begins like the root from
  // being cut. A path outside the root stays absolute.
  const std::string root = dir.root().string() + "/";
  if (path.starts_with(root)) path.erase(0, root.size());
  // A missing last part is no failure: the path then says where a new file would go.
  return path + (where->exists ? "" : " (new)");
}

// The host file system must tell case apart, or the spellings in both and several would fall
// together into one entry.
TEST(HostLookup, EachPartIsFoundWithoutRegardToCase) {
  LedgerDir dir;
  dir.write("Ledgers/Ledger.Ndx", "");
  dir.write("Ledgers/led00123.dat", "");
  dir.write("both/ledger.ndx", "");
  dir.write("both/LEDGER.NDX", "");
  // None of these three is all upper case, so the byte order decides. Capital L (0x4C) sorts
  // before small l (0x6C), which puts Ledger.ndx first.
  dir.write("several/Ledger.ndx", "");
  dir.write("several/ledger.NDX", "");
  dir.write("several/lEDGER.ndx", "");
  // Directory parts follow the same order of choice as files: ledgers is taken as written, while
  // Ledgers matches neither entry exactly and falls to LEDGERS.
  dir.makeDirectory("several/LEDGERS");
  dir.makeDirectory("several/ledgers");
  struct Case {
    const char* name;
    const char* path;
  } const cases[] = {
      {"LEDGERS\\LEDGER.NDX", "Ledgers/Ledger.Ndx"},
      {"ledgers/ledger.ndx", "Ledgers/Ledger.Ndx"},
      {"C:\\LEDGERS\\LED00123.DAT", "Ledgers/led00123.dat"},
      {"LEDGERS\\LEDGER.SRT", "Ledgers/LEDGER.SRT (new)"},
      {"ledgers\\ledger.srt", "Ledgers/LEDGER.SRT (new)"},
      // As written first, then upper case.
      {"both\\ledger.ndx", "both/ledger.ndx"},
      {"both\\LEDGER.NDX", "both/LEDGER.NDX"},
      {"both\\Ledger.Ndx", "both/LEDGER.NDX"},
      // Several matches and neither form present: the lowest in byte order.
      {"several\\LeDgEr.NdX", "several/Ledger.ndx"},
      {"SEVERAL\\ledgers\\X.DAT", "several/ledgers/X.DAT (new)"},
      {"SEVERAL\\Ledgers\\X.DAT", "several/LEDGERS/X.DAT (new)"},
      {"NOWHERE\\X.DAT", "<76>"},
      {"LEDGERS\\LEDGER.NDX\\X.DAT", "<76>"},
      {"Q:\\X.DAT", "<76>"},
      {"Q:X.DAT", "<76>"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolved(dir, dir.host(), c.name), c.path) << c.name;
}

// A DosName remembers how it was written as well as its canonical parts. If the old spelling were
// still tried after the file part changed, this lookup would find ledger.ndx and a caller would
// touch the wrong file.
TEST(HostLookup, AChangedPartIsNotLookedUpUnderItsOldWrittenForm) {
  LedgerDir dir;
  dir.write("ledger.ndx", "");
  auto name = canonicalName("ledger.ndx");
  ASSERT_TRUE(name);
  // The field is set directly, without going through canonicalName again, which is what leaves the
  // written form behind.
  name->file = "LEDGER.$$$";
  auto where = dir.host().hostPathOf(*name);
  ASSERT_TRUE(where);
  EXPECT_FALSE(where->exists);
  EXPECT_EQ(where->path, dir.path("LEDGER.$$$").string());
}

// To the host, COPY0000.$$$ and copy0000.$$$ are two names, so an exclusive create alone would
// succeed. The refusal has to come from the lookup without regard to case.
TEST(HostLookup, CreatingANewFileNeverTakesAnEntryOfThatNameInAnyCase) {
  LedgerDir dir;
  dir.write("copy0000.$$$", "kept");
  auto taken = canonicalName("COPY0000.$$$");
  auto fresh = canonicalName("COPY0001.$$$");
  ASSERT_TRUE(taken && fresh);
  auto refused = dir.host().open(*taken, HostOpen::CreateNew);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), FailureKind::FileAlreadyExists);
  EXPECT_EQ(dir.read("copy0000.$$$"), "kept");
  auto created = dir.host().open(*fresh, HostOpen::CreateNew);
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->writable);
  EXPECT_TRUE(dir.host().close(created->handle));
  // The refused create left no entry of its own behind.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"COPY0001.$$$", "copy0000.$$$"}));
}

// The working directory is work on drive C. A name with C: but no leading backslash is still
// relative to it, whereas A:Z.DAT starts at the root of A. The .. part stays in the resulting path
// instead of being folded away.
TEST(HostLookup, RelativeNamesStartAtTheWorkingDirectoryAndAbsoluteOnesAtTheDriveRoot) {
  LedgerDir dir;
  dir.write("work/deep/X.DAT", "");
  dir.write("Y.DAT", "");
  dir.write("floppy/Z.DAT", "");
  DriveMap drives;
  drives.map('C', dir.root().string());
  drives.map('A', dir.path("floppy").string());
  // A host of its own, since the working directory is fixed when it is constructed. It is given as
  // a host path, not as a DOS name.
  PosixHostFiles host(dir.path("work").string(), drives);
  struct Case {
    const char* name;
    const char* path;
  } const cases[] = {
      {"DEEP\\X.DAT", "work/deep/X.DAT"},
      {"C:DEEP\\X.DAT", "work/deep/X.DAT"},
      {"..\\Y.DAT", "work/../Y.DAT"},
      {"\\Y.DAT", "Y.DAT"},
      {"C:\\WORK\\DEEP\\X.DAT", "work/deep/X.DAT"},
      {"A:Z.DAT", "floppy/Z.DAT"},
      {"a:\\z.dat", "floppy/Z.DAT"},
      {"B:\\Z.DAT", "<76>"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolved(dir, host, c.name), c.path) << c.name;
}

TEST(HostLookup, AWorkingDirectoryOutsideTheNameRulesServesAsItIs) {
  LedgerDir dir;
  // Spaces, brackets and the length would break the rules for DOS names, so this only works if the
  // working directory is never put through them.
  const std::string odd = "a very long directory name, with [odd] characters; more than eight";
  dir.write(odd + "/LEDGER.DAT", "C:\\X\\\r\n");
  PosixHostFiles host(dir.path(odd).string(), DriveMap{});
  FileTable files(host);
  PALVERIN_ASSERT_OK_AND_ASSIGN(file, files.openForReading("LEDGER.DAT"));
  // The line loses its CR and LF but keeps the backslash before them.
  EXPECT_EQ(*files.readLine(file), "C:\\X\\");
}

TEST(DriveMap, FromTheEnvironment) {
  const std::map<std::string, std::string> environment{
      {"PALVERIN_DRIVE_A", "/mnt/floppy"}, {"PALVERIN_DRIVE_D", ""}, {"PALVERIN_DRIVE_Z", "/z"}};
  // Answers as getenv does: null for a variable that is not set, which differs from one set to an
  // empty value. The pointers stay valid because the map outlives the call.
  const auto lookup = [&](const char* name) -> const char* {
    auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
  DriveMap drives = driveMapFrom(lookup);
  // Drive C has a root even when no variable names one; other letters without a variable stay
  // unmapped.
  EXPECT_EQ(drives.rootOf('C'), "/");
  EXPECT_EQ(drives.rootOf('A'), "/mnt/floppy");
  EXPECT_EQ(drives.rootOf('a'), "/mnt/floppy");
  EXPECT_EQ(drives.rootOf('Z'), "/z");
  EXPECT_EQ(drives.rootOf('D'), std::nullopt) << "an empty value maps nothing";
  EXPECT_EQ(drives.rootOf('B'), std::nullopt);

  // A variable for C replaces the default root.
  const std::map<std::string, std::string> withC{{"PALVERIN_DRIVE_C", "/srv/c"}};
  EXPECT_EQ(driveMapFrom([&](const char* name) -> const char* {
              auto found = withC.find(name);
              return found == withC.end() ? nullptr : found->second.c_str();
            }).rootOf('C'),
            "/srv/c");
}

}  // namespace
}  // namespace palverin::testing
