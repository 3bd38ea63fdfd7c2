/*
 * Builds a pass's plan from the typed numbers alone. The index records and the baseItself and
 * repeated marks keep their defaults until openLedgerIndex and settleDuplicates fill them in.
 */
#include "ledger/pass_plan.h"

#include "ledger/ledger_number.h"

namespace palverin {

PassPlan PassPlan::of(std::string_view prefix, std::string_view typedBase,
                      std::span<const std::string> typedDuplicates) {
  PassPlan plan;
  plan.base = normaliseLedgerNumber(typedBase);
  plan.baseDataFile = DataFile(prefix, plan.base);
  plan.duplicates.reserve(typedDuplicates.size());
  for (const std::string& typed : typedDuplicates) {
    PlannedDuplicate& duplicate = plan.duplicates.emplace_back();
    // The entry is already in the vector, so the size is its position: 1 for the first.
    duplicate.position = plan.duplicates.size();
    duplicate.number = normaliseLedgerNumber(typed);
    duplicate.dataFile = DataFile(prefix, duplicate.number);
  }
  return plan;
}

std::vector<std::string> PassPlan::duplicateNumbers() const {
  std::vector<std::string> numbers;
  numbers.reserve(duplicates.size());
  for (const PlannedDuplicate& duplicate : duplicates) numbers.push_back(duplicate.number);
  return numbers;
}

}  // namespace palverin
