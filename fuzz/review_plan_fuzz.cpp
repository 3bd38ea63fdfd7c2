// A review resumed from a plan of any bytes, then worked with any keys:
// the plan it writes reads back to the same decisions, and written again it
// is the same file, byte for byte.
//
// The input: a first line of keys (see tests/support/review_script.h), then
// the earlier plan. The index is fixed: groups of 2 to 5 members and one of
// 23 (written over two lines), numbered 00001 on, and two entries in no group.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/review_command.h"
#include "fuzz_check.h"
#include "support/review_script.h"

namespace palverin::fuzzing {
namespace {

struct Ledger {
  std::vector<IndexEntry> index;
  std::vector<suggest::Group> groups;
};

Ledger ledger() {
  Ledger made;
  auto add = [&](const char* text) {
    std::string number = std::to_string(made.index.size() + 1);
    number.insert(0, 5 - number.size(), '0');
    std::string padded(text);
    padded.resize(kTextColumns, ' ');
    made.index.push_back({number, padded});
    return made.index.size() - 1;
  };
  const std::size_t sizes[] = {2, 3, 5, 23, 2};
  for (std::size_t g = 0; g < std::size(sizes); ++g) {
    suggest::Group& group = made.groups.emplace_back();
    group.kind = g == 0 ? suggest::MatchKind::sameText : suggest::MatchKind::scored;
    group.tier = g % 2 == 0 ? suggest::Tier::sure : suggest::Tier::check;
    for (std::size_t m = 0; m < sizes[g]; ++m) group.members.push_back(add(g % 2 == 0 ? "SMITH" : "JONES"));
    (void)add("NOBODY");
  }
  return made;
}

void checkRoundTrip(std::string_view input) {
  static const Ledger kLedger = ledger();
  const std::size_t keysEnd = std::min(input.find('\n'), input.size());
  const std::string_view keys = input.substr(0, keysEnd);
  const std::string_view earlier = input.substr(std::min(keysEnd + 1, input.size()));

  suggest::Review first(kLedger.index, kLedger.groups);
  first.resume(earlierPlan(earlier));
  testing::playReview(first, keys);
  const std::string written = first.planText();

  suggest::Review again(kLedger.index, kLedger.groups);
  again.resume(earlierPlan(written));
  check(testing::sameDecisions(first, again), "the plan written reads back to the same decisions");
  check(again.planText() == written, "the plan read back is written again byte for byte");
}

}  // namespace
}  // namespace palverin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  palverin::fuzzing::checkRoundTrip(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
