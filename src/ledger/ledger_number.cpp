/*
 * Zero-pads a typed number to the index's number columns, so 42 is looked up as 00042.
 */
#include "ledger/ledger_number.h"

#include "ledger/index_record.h"

namespace palverin {

std::string normaliseLedgerNumber(std::string_view typed) {
  std::string number(typed);
  if (number.size() < kNumberColumns) number.insert(0, kNumberColumns - number.size(), '0');
  return number;
}

}  // namespace palverin
