/*
 * Checks that zeros are put in front until there are five characters, while blanks and letters
 * stay as typed and longer text is not cut: " 12" becomes "00 12".
 */
#include "ledger/ledger_number.h"

#include <gtest/gtest.h>

#include <string>

namespace palverin {
namespace {

TEST(NormaliseLedgerNumber, PutsZerosInFrontUpToFiveCharacters) {
  struct Case {
    std::string typed;
    std::string normalised;
  };
  const Case cases[] = {
      {"7", "00007"},       {"345", "00345"},     {"12345", "12345"},  {"123456", "123456"},
      {" ", "0000 "},       {"", "00000"},        {"0", "00000"},      {" 12", "00 12"},
      {"ab", "000ab"},      {"12ABC", "12ABC"},   {"1a", "0001a"},     {"  ", "000  "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(normaliseLedgerNumber(c.typed), c.normalised) << "typed \"" << c.typed << "\"";
}

}  // namespace
}  // namespace palverin
