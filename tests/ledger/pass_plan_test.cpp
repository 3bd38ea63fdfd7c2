// A pass's plan built whole in the ledger: its numbers when the base is
// normalised, then its records and the base's own file once the index is open.

#include "ledger/pass_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/index_records.h"
#include "support/ledger_dir.h"

namespace palverin::testing {
namespace {

class PassPlanTest : public LedgerDirTest {};

TEST_F(PassPlanTest, IsBuiltWholeFromTheNumbersAndTheIndexScan) {
  dir.write("LEDGER.NDX", record("00001", "BASE") + record("00002", "FIRST") + record("00002", "SECOND") +
                              record("0001A", "UPPER"));
  dir.write("LED0001A.DAT", "");
  const std::vector<std::string> typed = {"2", "00002", "7", "1", "0001a", "000002"};
  PassPlan plan = PassPlan::of("", "0001A", typed);
  EXPECT_EQ(plan.base, "0001A");
  EXPECT_EQ(plan.duplicateNumbers(),
            (std::vector<std::string>{"00002", "00002", "00007", "00001", "0001a", "000002"}));
  PALVERIN_ASSERT_OK_AND_ASSIGN(index, openLedgerIndex(files, "", plan.duplicateNumbers()));
  ASSERT_TRUE(plan.settle(files, index));
  struct Expected {
    std::size_t position;
    bool repeated;
    std::optional<std::int32_t> record;
    bool baseItself;  // the base's own file under a name of another case
  };
  const std::vector<Expected> expected = {
      {1, false, 2, false}, {2, true, 2, false},    {3, false, std::nullopt, false},
      {4, false, 1, false}, {5, false, std::nullopt, true}, {6, false, std::nullopt, false},
  };
  ASSERT_EQ(plan.duplicates.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const PlannedDuplicate& duplicate = plan.duplicates[i];
    EXPECT_EQ(duplicate.position, expected[i].position) << typed[i];
    EXPECT_EQ(duplicate.repeated, expected[i].repeated) << typed[i];
    EXPECT_EQ(duplicate.record, expected[i].record) << typed[i];
    EXPECT_EQ(duplicate.baseItself, expected[i].baseItself) << typed[i];
  }
  EXPECT_EQ(plan.duplicates[0].recordBytes, record("00002", "FIRST")) << "the first record of its number";
  EXPECT_FALSE(plan.duplicates[5].dataFile.name) << "six characters make a name the rules refuse";
}

}  // namespace
}  // namespace palverin::testing
