// The plan's commands read the index as the program's own record: a failure
// to open it is told as what it was, not as a file that is not there.

#include "commands/plan_commands.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "files/file_table.h"
#include "support/child_process.h"
#include "support/failing_opens.h"
#include "support/ledger_dir.h"

namespace palverin::testing {
namespace {

TEST(PlanCommands, AnIndexThatCannotBeOpenedIsToldWithTheTrueReason) {
  LedgerDir dir;
  dir.write("LEDGER.NDX", "00123BAKER\r\n00456BAKER\r\n");
  const std::string said = inChildProcess([&] {
    if (!failOpensWith(O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, ENOSPC)) return std::string("skipped");
    FileTable files(dir.host());
    const CommandReport suggested = suggestMerges(files);
    const auto checked = checkPlanFile(files, "plan.txt", "123 456\n");
    return suggested.err + (checked ? std::string("checked") : checked.error().err);
  });
  if (said == "skipped") GTEST_SKIP() << "no seccomp filter here";
  EXPECT_EQ(said, "palverin: LEDGER.NDX: the ledger index cannot be read: Disk full\n"
                  "palverin: LEDGER.NDX: the ledger index cannot be read: Disk full\n");
}

}  // namespace
}  // namespace palverin::testing
