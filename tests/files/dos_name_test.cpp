/*
 * Checks how a DOS file name is brought to one canonical form: a drive letter, parts in capitals
 * joined by backslashes, dot parts resolved and the extension cut to three characters. A table
 * runs names through `canonicalName` and compares either the text or the refusal. The remaining
 * tests use the result as a value, comparing names for equality and looking at the parts kept
 * beside the text. No file is opened, so the rules are tested on the spelling of names alone.
 */
#include "files/dos_name.h"

#include <gtest/gtest.h>

#include <string>


namespace palverin {
namespace {

// Holds strings with their own length, so a name can contain a NUL: the row built from 7 bytes
// would otherwise end after its first letter.
struct CanonicalCase {
  std::string name;
  std::string canonical;  // empty: refused with "Bad file name"
};

TEST(CanonicalName, FormAndRules) {
  const std::string at129 = "C:\\" + std::string(120, 'D') + "\\A.DAT";   // 3 + 120 + 6
  // One character more than `at129`, 3 + 121 + 6 = 130, which is the first length refused.
  const std::string at130 = "C:\\" + std::string(121, 'D') + "\\A.DAT";
  // A ".." takes away the part before it. With none left, it stays in a relative name, so
  // A\..\..\LEDGER.NDX becomes C:..\LEDGER.NDX, but is dropped at the root. The limits of 8 and 3
  // hold for the file name, not for directories. Length is judged after the extension is cut: the
  // last row is 130 characters as written and passes with 129.
  const CanonicalCase cases[] = {
      {"LEDGER.NDX", "C:LEDGER.NDX"},
      {"ledger.ndx", "C:LEDGER.NDX"},
      {"C:\\LEDGERS\\LEDGER.NDX", "C:\\LEDGERS\\LEDGER.NDX"},
      {"c:/ledgers/led00123.dat", "C:\\LEDGERS\\LED00123.DAT"},
      {"/srv/ledgers/LEDGER.NDX", "C:\\SRV\\LEDGERS\\LEDGER.NDX"},
      {"A:LEDGER.NDX", "A:LEDGER.NDX"},
      {"a:\\x\\LEDGER.NDX", "A:\\X\\LEDGER.NDX"},
      {"C:\\A\\.\\B\\..\\LEDGER.NDX", "C:\\A\\LEDGER.NDX"},
      {"..\\..\\LEDGER.NDX", "C:..\\..\\LEDGER.NDX"},
      {"A\\..\\..\\LEDGER.NDX", "C:..\\LEDGER.NDX"},
      {"\\..\\LEDGER.NDX", "C:\\LEDGER.NDX"},
      {"C:\\A\\\\B\\X.DAT", "C:\\A\\B\\X.DAT"},
      {"LEDGER.NDXX", "C:LEDGER.NDX"},                  // extension cut to 3
      {"LEDGER", "C:LEDGER"},
      {"LEDGER.", "C:LEDGER"},
      {"12345678.DAT", "C:12345678.DAT"},
      {"C:\\MY LEDGERS\\A B.DAT", "C:\\MY LEDGERS\\A B.DAT"},  // blanks kept
      {"C:\\LONG DIRECTORY NAME.WITH.DOTS\\X.DAT", "C:\\LONG DIRECTORY NAME.WITH.DOTS\\X.DAT"},
      {"\xE4\xF6.DAT", "C:\xE4\xF6.DAT"},
      {"C:\\CAF\xE9\\\x81" "BER.DAT", "C:\\CAF\xE9\\\x81" "BER.DAT"},
      {"*.DAT", ""},
      {"A?.DAT", ""},
      {"A+B.DAT", ""},
      {"A,B.DAT", ""},
      {"A;B.DAT", ""},
      {"A<B.DAT", ""},
      {"A=B.DAT", ""},
      {"A>B.DAT", ""},
      {"A[B.DAT", ""},
      {"A]B.DAT", ""},
      {"A|B.DAT", ""},
      {"A\"B.DAT", ""},
      {"A\x1F" "B.DAT", ""},
      {std::string("A\0B.DAT", 7), ""},
      {"C:\\LEDGERS\nX\\LEDGER.NDX", ""},            // a LF in a directory
      {"C:\\LEDGERS:\\LEDGER.NDX", ""},              // a second colon
      {"C:LEDGER:NDX", ""},
      {"1:LEDGER.NDX", ""},
      {"C:\\A*B\\LEDGER.NDX", ""},
      {"C:\\LEDGERSLEDGER.NDX", ""},                // 13 before the dot
      {"LED000123.DAT", ""},                        // 9 before the dot
      {"LEDGER.NDX.DAT", ""},                       // two dots in the file name
      {".DAT", ""},
      {"", ""},
      {"C:", ""},
      {"C:\\LEDGERS\\", ""},
      {"C:\\LEDGERS\\..", ""},
      {"C:\\LEDGERS\\.", ""},
      {at129, "C:\\" + std::string(120, 'D') + "\\A.DAT"},
      {at130, ""},
      {"C:\\" + std::string(120, 'd') + "\\A.DATX", "C:\\" + std::string(120, 'D') + "\\A.DAT"},
  };
  for (const CanonicalCase& c : cases) {
    auto result = canonicalName(c.name);
    if (c.canonical.empty()) {
      // `result->text()` is evaluated only when the assertion fails, which is exactly when there
      // is a value to show.
      ASSERT_FALSE(result.has_value()) << "accepted: \"" << c.name << "\" as " << result->text();
      EXPECT_EQ(result.error(), FailureKind::BadFileName) << c.name;
    } else {
      ASSERT_TRUE(result.has_value()) << "refused: \"" << c.name << "\"";
      EXPECT_EQ(result->text(), c.canonical) << c.name;
    }
  }
}

TEST(CanonicalName, NamesOfOneFileCompareEqual) {
  EXPECT_EQ(*canonicalName("c:\\ledgers\\ledger.ndx"), *canonicalName("C:/LEDGERS/X/../Ledger.Ndx"));
  // A name without a leading backslash is relative to the drive's current directory. It is not
  // resolved here, so it differs from the same name at the root.
  EXPECT_NE(*canonicalName("LEDGER.NDX"), *canonicalName("C:\\LEDGER.NDX"));
  EXPECT_NE(*canonicalName("A:LEDGER.NDX"), *canonicalName("C:LEDGER.NDX"));
}

TEST(CanonicalName, KeepsThePartsAsWrittenForTheHostLookup) {
  auto name = canonicalName("/srv/Ledgers/./old/../ledger.ndxx");
  ASSERT_TRUE(name);
  // The "." is dropped and "old" is cancelled by the ".." after it, which leaves two directories.
  EXPECT_EQ(name->directories, (std::vector<std::string>{"SRV", "LEDGERS"}));
  // The written parts go through the same resolving and the same cut of the extension, and only
  // the case of the letters is kept. The file name is the last part here, while `directories`
  // leaves it out.
  EXPECT_EQ(name->writtenParts, (std::vector<std::string>{"srv", "Ledgers", "ledger.ndx"}));
}

}  // namespace
}  // namespace palverin
