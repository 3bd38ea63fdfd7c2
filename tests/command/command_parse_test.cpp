/*
 * Checks how parseCommandLine splits a line into an upper-cased verb, its arguments and the names
 * after the redirection signs. A table of cases drives the main test; two single tests cover a
 * switch joined to the verb and a redirection without a name.
 */
#include "command/command_parse.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace palverin::command {
namespace {

struct ParseCase {
  std::string text;
  std::string verb;
  std::vector<std::string> arguments;
  std::optional<std::string> input;
  std::optional<std::string> output;
  bool append = false;
};

// GoogleTest finds this by argument-dependent lookup; the brackets make blanks at either end of
// the line visible.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << '[' << c.text << ']'; }

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, ReadsWordsAndRedirections) {
  const ParseCase& c = GetParam();
  auto parsed = parseCommandLine(c.text);
  ASSERT_TRUE(parsed) << c.text;
  EXPECT_EQ(parsed->verb, c.verb) << c.text;
  EXPECT_EQ(parsed->arguments, c.arguments) << c.text;
  EXPECT_EQ(parsed->input, c.input) << c.text;
  // A missing redirection becomes nullopt, so this one check covers both its presence and its
  // name.
  EXPECT_EQ(parsed->output ? std::optional(parsed->output->name) : std::nullopt, c.output) << c.text;
  if (parsed->output) {
    EXPECT_EQ(parsed->output->append, c.append) << c.text;
  }
}

// Redirections may stand anywhere: in the second case /r follows both and is still an argument.
// Characters a shell would act on stay plain bytes of a word, and an empty line gives an empty
// verb, not an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTest,
    ::testing::Values(
        ParseCase{"SORT /+6 <C:\\L\\LEDGER.NEW >C:\\L\\LEDGER.SRT", "SORT", {"/+6"},
                  "C:\\L\\LEDGER.NEW", "C:\\L\\LEDGER.SRT"},
        ParseCase{"sort < A.TXT > B.TXT /r", "SORT", {"/r"}, "A.TXT", "B.TXT"},
        ParseCase{"Sort<A>>B", "SORT", {}, "A", "B", true},
        ParseCase{"SORT >> B <A", "SORT", {}, "A", "B", true},
        ParseCase{"  COPY\tA.TXT   B.TXT  ", "COPY", {"A.TXT", "B.TXT"}, std::nullopt, std::nullopt},
        ParseCase{"COPY /srv/x/LEDGER.NDX /srv/x/LEDGER.OLD", "COPY",
                  {"/srv/x/LEDGER.NDX", "/srv/x/LEDGER.OLD"}, std::nullopt, std::nullopt},
        ParseCase{"COPY A;rm$(x)`y` B", "COPY", {"A;rm$(x)`y`", "B"}, std::nullopt, std::nullopt},
        ParseCase{"", "", {}, std::nullopt, std::nullopt}));

TEST(ParseTest, TheCommandWordEndsAtASlash) {
  auto parsed = parseCommandLine("SORT/R <A");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->verb, "SORT");
  EXPECT_EQ(parsed->arguments, std::vector<std::string>{"/R"});
}

TEST(ParseTest, ARedirectionWithoutANameIsASyntaxError) {
  // In the last two lines another redirection sign stands where the name should be, and it is not
  // taken as one.
  for (const char* text : {"SORT <", "SORT >", "SORT >>  ", "SORT > <A", "SORT <>B"}) {
    auto parsed = parseCommandLine(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error(), FailureKind::SyntaxError) << text;
  }
}

}  // namespace
}  // namespace palverin::command
