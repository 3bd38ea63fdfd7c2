// A plan named by a host path: written through a temporary that nothing
// standing beside the plan can be, and read as --plan and --review read it.

#include "platform/plan_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ledger_dir.h"

namespace palverin::testing {
namespace {

namespace fs = std::filesystem;

class PlanFileTest : public LedgerDirTest {
 protected:
  [[nodiscard]] std::string at(std::string_view name) const { return dir.path(name).string(); }
};

TEST_F(PlanFileTest, WritesThroughANewTemporaryLeavingWhatStandsBesideThePlanAlone) {
  // A link planted where a fixed temporary name would be, pointing at a file
  // elsewhere; and the operator's own file of that name.
  dir.write("elsewhere", "someone else's\n");
  fs::create_symlink(dir.path("elsewhere"), dir.path("linked.new"));
  dir.write("mine.new", "the operator's own\n");
  dir.write("mine", "old plan\n");
  for (const char* plan : {"linked", "mine"}) {
    auto place = hostPlanPlace(at(plan), PlanUse::review);
    ASSERT_TRUE(replacePlanText(*place, "101 102\n")) << plan;
    EXPECT_EQ(dir.read(plan), "101 102\n") << plan;
    EXPECT_FALSE(fs::is_symlink(dir.path(plan))) << plan;
  }
  EXPECT_EQ(dir.read("elsewhere"), "someone else's\n");
  EXPECT_TRUE(fs::is_symlink(dir.path("linked.new")));
  EXPECT_EQ(dir.read("mine.new"), "the operator's own\n");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"elsewhere", "linked", "linked.new", "mine", "mine.new"}))
      << "no temporary is left";
}

TEST_F(PlanFileTest, AFailedWriteLeavesThePlanAsItWasAndNoTemporary) {
  dir.makeDirectory("plans");
  dir.write("plans/plan", "old plan\n");
  // A plan whose place cannot be taken: a directory stands under its name.
  dir.makeDirectory("plans/taken");
  auto place = hostPlanPlace(at("plans/taken"), PlanUse::review);
  EXPECT_FALSE(replacePlanText(*place, "101 102\n"));
  EXPECT_EQ(dir.entries("plans"), (std::vector<std::string>{"plan", "taken"}));
}

TEST_F(PlanFileTest, AMissingPlanIsNoneForAReviewAndAFailureForARun) {
  auto review = readPlanText(*hostPlanPlace(at("none"), PlanUse::review));
  ASSERT_TRUE(review);
  EXPECT_FALSE(*review);
  auto run = readPlanText(*hostPlanPlace(at("none"), PlanUse::run));
  ASSERT_FALSE(run);
  EXPECT_EQ(run.error(), "No such file or directory");
}

TEST_F(PlanFileTest, RefusesWhatIsNotARegularFileOrTooLarge) {
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  dir.makeDirectory("folder");
  dir.write("huge", "");
  fs::resize_file(dir.path("huge"), kPlanSizeLimit + 1);
  const std::pair<const char*, const char*> cases[] = {
      {"fifo", "not a regular file"}, {"folder", "Is a directory"}, {"huge", "too large for a plan"}};
  for (const auto& [name, reason] : cases) {
    for (const PlanUse use : {PlanUse::run, PlanUse::review}) {
      auto read = readPlanText(*hostPlanPlace(at(name), use));
      ASSERT_FALSE(read) << name;
      EXPECT_EQ(read.error(), reason) << name;
    }
  }
}

}  // namespace
}  // namespace palverin::testing
