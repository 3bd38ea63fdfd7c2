/*
 * Fills a merge plan in two stages around the opening of the index. The first needs only the typed
 * texts; its numbers, handed out in order, are what the index is opened for, and the second
 * matches the records found back to the duplicates by position.
 */
#include "ledger/pass_plan.h"

#include <string_view>
#include <unordered_set>

#include "ledger/ledger_number.h"

namespace palverin {

PassPlan PassPlan::of(std::string_view prefix, std::string_view typedBase,
                      std::span<const std::string> typedDuplicates) {
  PassPlan plan;
  plan.base = normaliseLedgerNumber(typedBase);
  plan.baseDataFile = DataFile(prefix, plan.base);
  plan.duplicates.reserve(typedDuplicates.size());
  std::unordered_set<std::string> seen;
  for (const std::string& typed : typedDuplicates) {
    PlannedDuplicate& duplicate = plan.duplicates.emplace_back();
    // Read once the new element is in, so the first duplicate gets 1.
    duplicate.position = plan.duplicates.size();
    duplicate.number = normaliseLedgerNumber(typed);
    duplicate.dataFile = DataFile(prefix, duplicate.number);
    // Compared after normalising: "7" and "00007" are one number, and the second is marked. The
    // base is not in the set, so equality with it does not mark a duplicate.
    duplicate.repeated = !seen.insert(duplicate.number).second;
  }
  return plan;
}

void PassPlan::takeRecords(const LedgerIndex& index) {
  for (std::size_t at = 0; at < duplicates.size(); ++at) {
    PlannedDuplicate& duplicate = duplicates[at];
    // A position the index holds no answer for, as when it was opened without numbers, counts as
    // no record.
    const std::optional<FirstRecord>& first =
        at < index.firstRecords.size() ? index.firstRecords[at] : std::optional<FirstRecord>{};
    duplicate.record = first ? std::optional(first->record) : std::nullopt;
    duplicate.recordBytes = first ? first->bytes : std::string();
  }
}

Result<void> PassPlan::settle(FileTable& files, const LedgerIndex& index) {
  takeRecords(index);
  for (PlannedDuplicate& duplicate : duplicates) {
    PALVERIN_TRY_ASSIGN(duplicate.baseItself, isBaseDataFile(files, baseDataFile, duplicate.dataFile));
  }
  return {};
}

Result<bool> isBaseDataFile(FileTable& files, const DataFile& base, const DataFile& duplicate) {
  // A refused name is no file at all, so it cannot be the base's.
  if (!base.name || !duplicate.name) return false;
  const Result<bool> same = files.sameFile(*base.name, *duplicate.name);
  // Another failure is passed on and ends settle() at that duplicate.
  if (!same && same.error() == FailureKind::BadFileName) return false;
  return same;
}

std::vector<std::string> PassPlan::duplicateNumbers() const {
  std::vector<std::string> numbers;
  numbers.reserve(duplicates.size());
  for (const PlannedDuplicate& duplicate : duplicates) numbers.push_back(duplicate.number);
  return numbers;
}

}  // namespace palverin
