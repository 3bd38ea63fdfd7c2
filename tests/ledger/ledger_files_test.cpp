/*
 * Checks that a prefix and a file name are joined exactly as given, with no separator added and no
 * blanks trimmed, and that a ledger number holding path characters, such as a dot or a colon, is
 * refused with BadFileName.
 */
#include "ledger/ledger_files.h"

#include <gtest/gtest.h>

#include <string>

#include "files/dos_name.h"

namespace palverin {
namespace {

TEST(FileNames, PrefixAndFixedNameAreJoinedAsTheyAre) {
  EXPECT_EQ(fileNameFor("C:\\LEDGERS\\", "LEDGER.NDX"), "C:\\LEDGERS\\LEDGER.NDX");
  EXPECT_EQ(fileNameFor("C:\\LEDGERS", "LEDGER.NDX"), "C:\\LEDGERSLEDGER.NDX");
  EXPECT_EQ(fileNameFor("ledgers/  ", "LEDGER.NDX"), "ledgers/  LEDGER.NDX");
  EXPECT_EQ(fileNameFor("", "LEDGER.SRT"), "LEDGER.SRT");
}

TEST(FileNames, LedgerDataFileName) {
  struct Case {
    std::string number;
    std::string name;  // empty: refused
  } const cases[] = {
      {"00123", "C:\\LEDGERS\\LED00123.DAT"},
      {"ABCDE", "C:\\LEDGERS\\LEDABCDE.DAT"},
      {"123456", "C:\\LEDGERS\\LED123456.DAT"},  // built; the name rules refuse it at opening
      {"1\\..\\LEDGER", ""},
      {"1/../X", ""},
      {"GER.NDX", ""},
      {"C:X", ""},
      {".", ""},
  };
  for (const Case& c : cases) {
    auto name = ledgerDataFileName("C:\\LEDGERS\\", c.number);
    if (c.name.empty()) {
      ASSERT_FALSE(name) << "built from \"" << c.number << "\": " << *name;
      EXPECT_EQ(name.error(), FailureKind::BadFileName) << c.number;
    } else {
      ASSERT_TRUE(name) << c.number;
      EXPECT_EQ(*name, c.name);
    }
  }
  // LED123456 has nine characters where a DOS name allows eight before the dot, so the name is
  // built but canonicalName refuses it.
  EXPECT_FALSE(canonicalName(*ledgerDataFileName("C:\\LEDGERS\\", "123456")));
}

}  // namespace
}  // namespace palverin
