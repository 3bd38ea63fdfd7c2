// The plan store: LEDGER.PLN written through a temporary made new, and every
// plan read up to the bound.

#include "plan/plan_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ledger_dir.h"

namespace palverin::testing {
namespace {

namespace fs = std::filesystem;

class PlanStoreTest : public LedgerDirTest {};

TEST_F(PlanStoreTest, LedgerPlanIsWrittenThroughATemporaryMadeNew) {
  dir.write("LEDGER.PLN", "old plan\n");
  // Left by a review that was killed while it wrote: no one holds it.
  dir.write("LEDGER.PL$", "half a pl");
  auto place = ledgerPlanPlace(dir.host(), "");
  EXPECT_EQ(place->shownName(), "LEDGER.PLN");
  ASSERT_TRUE(replacePlanText(*place, "101 102\n"));
  EXPECT_EQ(dir.read("LEDGER.PLN"), "101 102\n");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"LEDGER.PLN"}));
  auto read = readPlanText(*place);
  ASSERT_TRUE(read && *read);
  EXPECT_EQ(**read, "101 102\n");

  // A link under the temporary's name is never written through.
  dir.write("elsewhere", "someone else's\n");
  fs::create_symlink(dir.path("elsewhere"), dir.path("LEDGER.PL$"));
  EXPECT_FALSE(replacePlanText(*place, "107 108\n"));
  EXPECT_EQ(dir.read("LEDGER.PLN"), "101 102\n");
  EXPECT_EQ(dir.read("elsewhere"), "someone else's\n");
  EXPECT_TRUE(fs::is_symlink(dir.path("LEDGER.PL$")));
}

// A place that feeds bytes without end and says nothing of its length, as a
// FIFO or a device would.
class EndlessPlace final : public PlanPlace {
 public:
  const std::string& shownName() const override { return name_; }
  PlanReading<std::optional<PlanOpened>> openPlan() override { return PlanOpened{}; }
  PlanReading<std::size_t> readPlan(std::span<char> into) override {
    read_ += into.size();
    return into.size();
  }
  void closePlan() override { closed_ = true; }
  Result<bool> planExists() override { return true; }
  Result<void> createTemporary() override { return {}; }
  Result<void> writeTemporary(std::string_view) override { return {}; }
  Result<void> putTemporaryInPlace() override { return {}; }
  void dropTemporary() override {}

  std::string name_ = "endless";
  std::size_t read_ = 0;
  bool closed_ = false;
};

TEST(PlanStore, StopsReadingOnePiecePastTheBound) {
  EndlessPlace place;
  auto read = readPlanText(place);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "too large for a plan");
  EXPECT_GT(place.read_, kPlanSizeLimit);
  EXPECT_LE(place.read_, kPlanSizeLimit + 64U * 1024U);
  EXPECT_TRUE(place.closed_);
}

}  // namespace
}  // namespace palverin::testing
