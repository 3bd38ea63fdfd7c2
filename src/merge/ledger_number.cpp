/*
 * Pads a short number with leading zeros: "42" becomes "00042", and an empty text "00000".
 */
#include "merge/ledger_number.h"

namespace palverin {

std::string normaliseLedgerNumber(std::string_view typed) {
  std::string number(typed);
  if (number.size() < 5) number.insert(0, 5 - number.size(), '0');
  return number;
}

}  // namespace palverin
