/*
 * Checks the parsing of palverin's command line and the texts that must stay in step with the
 * option table. Command-line cases are rows of arguments with the expected result or error, run
 * through parseCommandLine by expectCases, or by a loop of their own where modifiers are
 * concerned. The later tests walk optionTable() and look for each row in the help text, its usage
 * lines, the manual page and the README. An option added to the table therefore fails here until
 * those texts name it.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace palverin {
namespace {

// One command line and what it must give. When error is set, action and value are not compared, so
// those rows carry fillers. A value of {} means that none was given, which differs from "", an
// empty value that was given.
struct Case {
  std::vector<std::string_view> arguments;
  Action action;
  std::optional<std::string> value;
  std::string error;  // empty when the command line is taken
};

// Puts each argument in brackets for the failure messages, so that an empty argument still shows:
// {"--plan", ""} becomes " [--plan] []".
std::string shown(const std::vector<std::string_view>& arguments) {
  std::string text;
  for (const std::string_view argument : arguments) text += " [" + std::string(argument) + "]";
  return text.empty() ? " (none)" : text;
}

// The table is a parameter so that a test can bring its own rows. A failed ASSERT leaves this
// helper at once and skips the remaining cases, but the calling test goes on after the call. Each
// ASSERT comes before the result or the error is read, as only one of the two exists.
void expectCases(std::span<const OptionRow> table, std::span<const Case> cases) {
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = parseCommandLine(table, c.arguments);
    if (c.error.empty()) {
      ASSERT_TRUE(parsed.has_value()) << shown(c.arguments) << ": " << parsed.error().message;
      EXPECT_EQ(parsed->action, c.action) << shown(c.arguments);
      EXPECT_EQ(parsed->value, c.value) << shown(c.arguments);
    } else {
      ASSERT_FALSE(parsed.has_value()) << shown(c.arguments);
      // The cases hold just the middle of the message; the program's name and the pointer to
      // --help are the same around each of them.
      EXPECT_EQ(parsed.error().message, "palverin: " + c.error + " (see palverin --help)")
          << shown(c.arguments);
    }
  }
}

TEST(CommandLine, TakesTheProgramsOptionsAndNothingElse) {
  // The leftmost fault is the one reported: "stray" before "--bogus" gives the unexpected
  // argument. After "--" even "--help" is a plain argument. Unknown options are quoted as typed,
  // but a conflict names both options by their long names, so "-h" with "--help" reads '--help'
  // and '--help'.
  const Case cases[] = {
      {{}, Action::run, {}, ""},
      {{"--"}, Action::run, {}, ""},
      {{"--help"}, Action::help, {}, ""},
      {{"-h"}, Action::help, {}, ""},
      {{"--version"}, Action::version, {}, ""},
      {{"--bogus"}, Action::run, {}, "unknown option '--bogus'"},
      {{"--bogus=3"}, Action::run, {}, "unknown option '--bogus'"},
      {{"--vers"}, Action::run, {}, "unknown option '--vers'"},
      {{"--HELP"}, Action::run, {}, "unknown option '--HELP'"},
      {{"-x"}, Action::run, {}, "unknown option '-x'"},
      {{"-hh"}, Action::run, {}, "unknown option '-hh'"},
      {{"---help"}, Action::run, {}, "unknown option '---help'"},
      {{"--help=yes"}, Action::run, {}, "option '--help' takes no value"},
      {{"LEDGER.DAT"}, Action::run, {}, "unexpected argument 'LEDGER.DAT'"},
      {{"-"}, Action::run, {}, "unexpected argument '-'"},
      {{""}, Action::run, {}, "unexpected argument ''"},
      {{"--", "--help"}, Action::run, {}, "unexpected argument '--help'"},
      {{"--help", "stray"}, Action::run, {}, "unexpected argument 'stray'"},
      {{"stray", "--bogus"}, Action::run, {}, "unexpected argument 'stray'"},
      {{"--help", "--version"}, Action::run, {},
       "options '--help' and '--version' cannot be used together"},
      {{"-h", "--help"}, Action::run, {}, "options '--help' and '--help' cannot be used together"},
  };
  expectCases(optionTable(), cases);
}

TEST(CommandLine, ReadsAnOptionsValueInEveryUsualSpelling) {
  // This table ties "plan" to Action::version, so the cases pass only if the action comes from the
  // row handed in and not from the option's name.
  const std::array table{
      OptionRow{"plan", 'p', "FILE", Action::version, "a value"},
      OptionRow{"help", 'h', "", Action::help, "no value"},
  };
  // The first '=' ends the name, so "--plan=x=y" gives "x=y", and "--plan=" gives an empty value
  // instead of the error for a missing one. A required value takes the next argument whatever it
  // looks like, even "--help". The error for a missing value quotes the spelling typed, '-p' or
  // '--plan'.
  const Case cases[] = {
      {{"--plan", "a.txt"}, Action::version, "a.txt", ""},
      {{"--plan=a.txt"}, Action::version, "a.txt", ""},
      {{"--plan="}, Action::version, "", ""},
      {{"--plan=x=y"}, Action::version, "x=y", ""},
      {{"-p", "a.txt"}, Action::version, "a.txt", ""},
      {{"-pa.txt"}, Action::version, "a.txt", ""},
      {{"--plan", "--help"}, Action::version, "--help", ""},  // the value, as given
      {{"--plan"}, Action::run, {}, "option '--plan' needs a FILE"},
      {{"-p"}, Action::run, {}, "option '-p' needs a FILE"},
      {{"--plan", "a", "b"}, Action::run, {}, "unexpected argument 'b'"},
      {{"--plan", "a", "-h"}, Action::run, {},
       "options '--plan' and '--help' cannot be used together"},
  };
  expectCases(table, cases);
}

TEST(CommandLine, AModifierGoesOnlyWithItsOwnOption) {
  struct ModifierCase {
    std::vector<std::string_view> arguments;
    bool dryRun;
    bool json;
    std::string error;
  };
  // A modifier may stand before or after its option, so whether it fits can be judged only once
  // the whole line is read. "--undo 3 --to 2" is refused because both name a pass, while either
  // one alone is taken.
  const ModifierCase cases[] = {
      {{"--plan", "P", "--dry-run"}, true, false, ""},
      {{"--dry-run", "--plan=P"}, true, false, ""},
      {{"--history", "--json"}, false, true, ""},
      {{"--history"}, false, false, ""},
      {{"--undo", "3", "--dry-run"}, true, false, ""},
      {{"--undo", "--to", "1", "--dry-run"}, true, false, ""},
      {{"--redo", "2", "--dry-run"}, true, false, ""},
      {{"--dry-run"}, false, false, "option '--dry-run' goes only with '--plan', '--undo' or '--redo'"},
      {{"--history", "--dry-run"}, false, false, "option '--dry-run' goes only with '--plan', '--undo' or '--redo'"},
      {{"--yes", "--undo"}, false, false, "option '--yes' goes only with '--forget'"},
      {{"--json", "--suggest"}, false, false, "option '--json' goes only with '--history'"},
      {{"--plan", "P", "--dry-run", "--dry-run"}, false, false, "option '--dry-run' is given twice"},
      {{"--dry-run=yes", "--plan", "P"}, false, false, "option '--dry-run' takes no value"},
      {{"--to", "3"}, false, false, "option '--to' goes only with '--undo'"},
      {{"--undo", "3", "--to", "2"}, false, false, "options '--undo N' and '--to' cannot be used together"},
  };
  for (const ModifierCase& c : cases) {
    const ParsedCommandLine parsed = parseCommandLine(c.arguments);
    if (!c.error.empty()) {
      ASSERT_FALSE(parsed.has_value()) << shown(c.arguments);
      EXPECT_EQ(parsed.error().message, "palverin: " + c.error + " (see palverin --help)") << shown(c.arguments);
      // A refused line has no parsed result, so the flags below must not be read from it.
      continue;
    }
    ASSERT_TRUE(parsed.has_value()) << shown(c.arguments) << ": " << parsed.error().message;
    EXPECT_EQ(parsed->dryRun, c.dryRun) << shown(c.arguments);
    EXPECT_EQ(parsed->json, c.json) << shown(c.arguments);
  }
}

TEST(CommandLine, UndoTakesAPassNumberAfterItOrAfterTo) {
  // The number after --undo may be left out, so "--to" following it is read as an option and value
  // stays unset. That is unlike --plan above, whose required value swallows "--help". --redo has
  // no such freedom and fails without its number.
  const Case cases[] = {
      {{"--undo"}, Action::undo, {}, ""},
      {{"--undo", "3"}, Action::undo, "3", ""},
      {{"--undo=3"}, Action::undo, "3", ""},
      {{"--undo", "--to", "3"}, Action::undo, {}, ""},
      {{"--review"}, Action::review, {}, ""},
      {{"--review", "my.pln"}, Action::review, "my.pln", ""},
      {{"--redo", "3"}, Action::redo, "3", ""},
      {{"--redo"}, Action::run, {}, "option '--redo' needs a pass number"},
      {{"--undo", "3", "4"}, Action::run, {}, "unexpected argument '4'"},
  };
  expectCases(optionTable(), cases);
  const std::string_view arguments[] = {"--undo", "--to", "7"};
  // Case has no place for the number given with --to, so it is checked apart.
  EXPECT_EQ(parseCommandLine(arguments)->to, "7");
  EXPECT_EQ(passNumberOf("--undo", "12"), 12u);
  EXPECT_EQ(passNumberOf("--to", "0"), 0u);
  // Nothing but digits is taken: a sign, a leading space or a fraction is refused. The last entry
  // is all digits but more than 32 bits hold, and it must be refused too, not cut down to some
  // other pass.
  for (const std::string_view bad : {"", "x", "-1", "+1", "1.5", " 1", "99999999999"})
    EXPECT_EQ(passNumberOf("--undo", bad).error().message,
              "palverin: option '--undo' needs a pass number, not '" + std::string(bad) + "' (see palverin --help)")
        << bad;
}

TEST(CommandLine, HelpListsEveryOptionAndSettingWithinEightyColumns) {
  const std::string text = usageText();
  for (const OptionRow& row : optionTable()) {
    EXPECT_NE(text.find("--" + std::string(row.longName)), std::string::npos) << row.longName;
    // The row's help must appear unbroken, so a text that usageText() wrapped by itself would not
    // be found.
    EXPECT_NE(text.find(row.help), std::string::npos) << row.longName;
  }
  // These names have no row in the option table, so a new setting must be added to this list by
  // hand.
  for (const std::string_view setting :
       {"COMSPEC", "PALVERIN_PRINTER", "PALVERIN_DRIVE_x", "LEDGER.DAT", "Ctrl+Alt+C", "man palverin"})
    EXPECT_NE(text.find(setting), std::string::npos) << setting;
  // Short and long names in their columns, the help lines aligned.
  EXPECT_NE(text.find("\n  -h, --help          show this text and exit\n"
                      "      --version       show the version and exit\n"),
            std::string::npos)
      << text;
  std::istringstream lines(text);
  // The newline is not counted, so a line may have 79 characters at most.
  for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80U) << line;
  EXPECT_TRUE(text.ends_with("\n"));
}

// The usage lines at the top of --help: each option once, with what it takes
// (a value in brackets when it may be left out) and, for one that goes with
// another option, on that option's line.
TEST(CommandLine, UsageLinesSayWhatEachOptionTakes) {
  const std::string text = usageText();
  // The usage lines end at the first blank line; the + 1 keeps the newline of the last one for the
  // searches below. Without a blank line, npos + 1 wraps to 0, the text is empty and the next
  // check fails.
  const std::string usage = text.substr(0, text.find("\n\n") + 1);
  ASSERT_TRUE(usage.starts_with("Usage: palverin\n")) << usage;
  EXPECT_NE(usage.find("palverin --plan FILE [--dry-run]\n"), std::string::npos) << usage;
  EXPECT_NE(usage.find("palverin --undo [N | --to N] [--dry-run]\n"), std::string::npos) << usage;
  // Finds the usage lines that hold an option as a whole word. Brackets become spaces and the line
  // gets one more at its end, so "--to" is found in "[N | --to N]" and "--dry-run" in
  // "[--dry-run]", but no name matches inside a longer one. The lines come back with their
  // brackets.
  auto lineWith = [&](const std::string& option) {
    std::istringstream lines(usage);
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);) {
      std::string words = line;
      std::ranges::replace_if(words, [](char c) { return c == '[' || c == ']'; }, ' ');
      if ((words + ' ').find(' ' + option + ' ') != std::string::npos) found.push_back(line);
    }
    return found;
  };
  for (const OptionRow& row : optionTable()) {
    const std::string name = "--" + std::string(row.longName);
    const std::vector<std::string> lines = lineWith(name);
    ASSERT_FALSE(lines.empty()) << name << " on no usage line:\n" << usage;
    const std::string& line = lines.front();
    if (!row.valueName.empty()) {
      const std::string value = std::string(row.valueName);
      // The closing bracket is left out of the search because more may follow the value, as in
      // "--undo [N | --to N]".
      EXPECT_NE(line.find(row.valueOptional ? name + " [" + value : name + " " + value), std::string::npos)
          << line;
    }
    if (row.modifier == Modifier::none) {
      ASSERT_EQ(lines.size(), 1U) << name << " on one usage line:\n" << usage;
      continue;
    }
    // A modifier stands on the line of each option it goes with, in brackets.
    std::vector<Action> owners{row.action};
    // Action::run marks an unused place in alsoWith and names no owner.
    for (const Action also : row.alsoWith)
      if (also != Action::run) owners.push_back(also);
    ASSERT_EQ(lines.size(), owners.size()) << name << " on the line of each owner:\n" << usage;
    for (std::size_t i = 0; i < owners.size(); ++i) {
      EXPECT_LT(lines[i].find('['), lines[i].find(name)) << lines[i];
      // A modifier's row carries the action of its owner, so the action alone could find the
      // modifier itself. The lines need not come in the order of owners, hence the count over all
      // of them.
      const auto owner = std::ranges::find_if(optionTable(), [&](const OptionRow& r) {
        return r.action == owners[i] && r.modifier == Modifier::none;
      });
      ASSERT_NE(owner, optionTable().end());
      EXPECT_NE(std::ranges::count_if(lines, [&](const std::string& l) {
                  return l.find("palverin --" + std::string(owner->longName)) != std::string::npos;
                }),
                0)
          << name;
    }
  }
}

// A file that cannot be opened gives an empty string, which the caller has to check for.
std::string sourceFile(const std::string& path) {
  std::ifstream in(std::string(PALVERIN_SOURCE_DIR) + "/" + path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CommandLine, EveryOptionIsInTheManualPageAndTheReadme) {
  const std::string manual = sourceFile("doc/palverin.1");
  const std::string readme = sourceFile("README.md");
  ASSERT_FALSE(manual.empty());
  ASSERT_FALSE(readme.empty());
  for (const OptionRow& row : optionTable()) {
    const std::string name(row.longName);
    // In the manual's markup Fl prints one dash itself, so a long name is written with just one
    // more: ".It Fl h , Fl -help", or ".It Fl -version" without a short name. The leading newline
    // ties the match to the start of a line.
    EXPECT_NE(manual.find("\n.It Fl " + (row.shortName != '\0' ? std::string(1, row.shortName) +
                                                                       " , Fl -" + name
                                                                 : "-" + name)),
              std::string::npos)
        << "no entry under OPTIONS in doc/palverin.1 for --" << name;
    EXPECT_NE(readme.find("--" + name), std::string::npos) << "README does not name --" << name;
  }
}

TEST(CommandLine, VersionIsTheProgramNameAndTheBuildsVersion) {
  EXPECT_EQ(versionText(), std::string("palverin ") + PALVERIN_TEST_VERSION + "\n");
}

}  // namespace
}  // namespace palverin
