// The host's own line for a failure names the file and the host's true reason,
// whatever the screen's report calls it.

#include "platform/noting_host_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "files/dos_name.h"
#include "support/child_process.h"
#include "support/failing_opens.h"
#include "support/ledger_dir.h"

namespace palverin::testing {
namespace {

// An opening for reading is "File not found" to the screen on any failure, as
// the PC had it; the line the run leaves on standard error tells what it was.
TEST(NotingHostFiles, AFileThatCannotBeOpenedIsToldWithTheHostsReason) {
  LedgerDir dir;
  dir.write("LED00123.DAT", "BASE\r\n");
  const std::string said = inChildProcess([&] {
    FailureNotes notes;
    NotingHostFiles host(dir.host(), notes);
    const auto missing = host.open(*canonicalName("LED00999.DAT"), HostOpen::Read);
    const FailureNote* absent = notes.latest(FailureKind::FileNotFound);
    if (missing || absent == nullptr) return std::string("a missing file opened or not noted");
    std::string text = absent->why + "; ";
    if (!failOpensWith(O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, ENOSPC)) return std::string("skipped");
    const auto full = host.open(*canonicalName("LED00123.DAT"), HostOpen::Read);
    const FailureNote* noted = notes.latest(FailureKind::FileNotFound);
    if (full || noted == nullptr) return std::string("the opening did not fail as asked");
    return text + noted->what.substr(noted->what.rfind('/') + 1) + ": " + noted->why;
  });
  if (said == "skipped") GTEST_SKIP() << "no seccomp filter here";
  EXPECT_EQ(said, std::string(std::strerror(ENOENT)) + "; LED00123.DAT: " + std::strerror(ENOSPC));
}

}  // namespace
}  // namespace palverin::testing
