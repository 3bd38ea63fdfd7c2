/*
 * Runs mostly SORT lines through the interpreter over a temporary directory, checking
 * redirections, standard streams, exit statuses and messages. SORT's messages are read from
 * standard error, while COPY reports on standard output. The tables of cases share one directory
 * within a test, so a loop restores or removes what its line changed before the next case runs.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "command_fixture.h"

namespace palverin::testing {
namespace {

// From column 6 the texts are SMITH, JONES and ADAMS, so /+6 puts number 00003 first, where
// sorting whole lines would put 00001 first. The last line has no line end and gains one in the
// output.
constexpr std::string_view kUnsorted = "00002SMITH\r\n00001JONES\r\n00003ADAMS";
constexpr std::string_view kSorted = "00003ADAMS\r\n00001JONES\r\n00002SMITH\r\n";

using SortCommandTest = InterpreterTest;

TEST_F(SortCommandTest, RedirectionFormsWithAndWithoutBlanks) {
  // The last form names its input as an argument instead of redirecting it.
  for (const char* line : {"SORT /+6 <LEDGER.NEW >LEDGER.SRT", "sort /+6 < ledger.new > ledger.srt",
                           "Sort>LEDGER.SRT /+6<LEDGER.NEW", "SORT /+6 C:\\LEDGER.NEW >LEDGER.SRT"}) {
    dir.write("LEDGER.NEW", kUnsorted);
    // The old text is longer than the 36 bytes of the result, so a file overwritten without being
    // cut short would show a stale tail.
    dir.write("LEDGER.SRT", "a stale sorted copy, longer than the new one will be\r\n");
    EXPECT_EQ(run(line), 0) << line << err.text;
    EXPECT_EQ(dir.read("LEDGER.SRT"), kSorted) << line;
    EXPECT_EQ(out.text, "") << line;
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"LEDGER.NEW", "LEDGER.SRT"}));
}

TEST_F(SortCommandTest, StandardStreamsAndAppending) {
  EXPECT_EQ(run("SORT /R", "a\r\nc\r\nb\r\n"), 0);
  EXPECT_EQ(out.text, "c\r\nb\r\na\r\n");
  dir.write("OUT.TXT", "kept\r\n");
  EXPECT_EQ(run("SORT >>OUT.TXT", "z\r\ny\r\n"), 0);
  EXPECT_EQ(dir.read("OUT.TXT"), "kept\r\ny\r\nz\r\n");
}

TEST_F(SortCommandTest, FailuresGiveTheirNumbers) {
  struct Case {
    const char* line;
    int status;
    const char* message;
  };
  // Status and message vary separately: a missing file and a missing directory both print File not
  // found but give 53 and 76. A missing file named as an argument has SORT: before its message,
  // one named after < has not.
  const Case cases[] = {
      {"SORT <LEDGER.NEW >LEDGER.SRT", 53, "File not found\r\n"},
      {"SORT <NODIR\\LEDGER.NEW", 76, "File not found\r\n"},
      {"SORT NOFILE.TXT", 53, "SORT: File not found\r\n"},
      {"SORT A.TXT B.TXT", 5, "Invalid parameter - B.TXT\r\n"},
      {"SORT >NODIR\\X.SRT", 76, "File creation error\r\n"},
      {"SORT <", 2, "Syntax error\r\n"},
      {"DIR", 5, "Bad command or file name\r\n"},
      {"ECHO x >X.TXT", 5, "Bad command or file name\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.line), c.status) << c.line;
    EXPECT_EQ(err.text, c.message) << c.line;
  }
  // A failed line must leave no output behind; X.TXT from the unknown command ECHO, for one, would
  // show here.
  EXPECT_TRUE(dir.entries().empty());
}

// A redirection never reaches outside the ledger set through a name that is
// not a regular file, and never waits on one; the victim is left as it was.
TEST_F(SortCommandTest, ARedirectionToWhatIsNotARegularFileIsRefused) {
  namespace fs = std::filesystem;
  dir.write("LEDGER.NEW", kUnsorted);
  dir.write("ELSEWHERE/VICTIM", "someone else's file\r\n");
  struct Case {
    const char* what;
    const char* line;
    // Called inside the loop, because the cases make LEDGER.SRT anew, each as its own kind of
    // entry.
    std::function<void()> make;
  };
  // Opening a FIFO normally waits for the other end, and /dev/zero never runs out, so a SORT that
  // went ahead with either input would hang.
  const Case cases[] = {
      {"output link", "SORT /+6 <LEDGER.NEW >LEDGER.SRT",
       [&] { fs::create_symlink(dir.path("ELSEWHERE/VICTIM"), dir.path("LEDGER.SRT")); }},
      {"appended link", "SORT <LEDGER.NEW >>LEDGER.SRT",
       [&] { fs::create_symlink(dir.path("ELSEWHERE/VICTIM"), dir.path("LEDGER.SRT")); }},
      {"dangling output link", "SORT <LEDGER.NEW >LEDGER.SRT",
       [&] { fs::create_symlink(dir.path("ELSEWHERE/MISSING"), dir.path("LEDGER.SRT")); }},
      {"input link", "SORT <LEDGER.SRT",
       [&] { fs::create_symlink(dir.path("ELSEWHERE/VICTIM"), dir.path("LEDGER.SRT")); }},
      {"input FIFO", "SORT <LEDGER.SRT",
       [&] { ASSERT_EQ(::mkfifo(dir.path("LEDGER.SRT").c_str(), 0666), 0); }},
      {"output FIFO", "SORT <LEDGER.NEW >LEDGER.SRT",
       [&] { ASSERT_EQ(::mkfifo(dir.path("LEDGER.SRT").c_str(), 0666), 0); }},
      {"input device", "SORT <LEDGER.SRT", [&] { fs::create_symlink("/dev/zero", dir.path("LEDGER.SRT")); }},
  };
  for (const Case& c : cases) {
    c.make();
    EXPECT_EQ(run(c.line), 75) << c.what;
    EXPECT_EQ(err.text, "SORT: Path/File access error\r\n") << c.what;
    EXPECT_EQ(out.text, "") << c.what;
    EXPECT_EQ(dir.read("ELSEWHERE/VICTIM"), "someone else's file\r\n") << c.what;
    EXPECT_FALSE(fs::exists(dir.path("ELSEWHERE/MISSING"))) << c.what;
    // Removes the link or FIFO itself and never a link's target, so the victim is still there for
    // the next case.
    fs::remove(dir.path("LEDGER.SRT"));
  }
}

TEST_F(SortCommandTest, AnEmptyCommandLineDoesNothing) {
  EXPECT_EQ(run("   "), 0);
  EXPECT_EQ(out.text + err.text, "");
}

// Bytes a shell would act on are only bytes of a name here: the name rules
// refuse some, others make a strange but harmless name, and nothing else happens.
TEST_F(SortCommandTest, HostileNamesDoNothingButWhatTheCommandWould) {
  struct Case {
    const char* line;
    int status;
    std::vector<std::string> entries;
  };
  const std::vector<std::string> untouched{"A.TXT"};
  const std::vector<std::string> withTick{"A.TXT", "`RM"};
  // Blanks split words as usual: $(touch PWNED) is two words, which gives COPY three parameters
  // and status 5. B;touch${IFS}PWNED has no blank, so it is one name, refused with 64.
  const Case cases[] = {
      {"COPY A.TXT B;touch${IFS}PWNED", 64, untouched},
      {"COPY A.TXT $(touch PWNED)", 5, untouched},
      {"COPY A.TXT `touch PWNED`", 5, untouched},
      {"COPY A.TXT B|rm A.TXT", 5, untouched},
      {"SORT <A.TXT >B;rm${IFS}A.TXT", 64, untouched},
      // Sorts into `RM, from A.TXT` (A.TXT, its extension cut to 3 characters).
      {"SORT <A.TXT >`rm A.TXT`", 0, withTick},
      {"COPY A.TXT `rm", 0, withTick},
  };
  for (const Case& c : cases) {
    dir.write("A.TXT", "a\r\n");
    EXPECT_EQ(run(c.line), c.status) << c.line;
    EXPECT_EQ(dir.entries(), c.entries) << c.line;
    EXPECT_EQ(dir.read("A.TXT"), "a\r\n") << c.line;
    // The next case expects to start from A.TXT alone.
    if (c.entries.size() > 1) std::filesystem::remove(dir.path("`RM"));
  }
  EXPECT_EQ(dir.read("A.TXT"), "a\r\n");
}

}  // namespace
}  // namespace palverin::testing
