#pragma once
// The command line: a table of options, one row each, and the parser over it.
// Without arguments the program runs as it always has; every option is an
// action of its own, and at most one is given.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace palverin {

// What the command line asks for. Each action has one row in the option table
// and one handler in main(); the compiler's switch warning points at a missing one.
enum class Action {
  run,      // no option: the interactive run in the current directory
  help,
  version,
  undo,     // the journal's commands: no terminal, the ledger directory's lock
  history,
  forget,
  redo,     // an undone pass run again as the journal recorded it
  suggest,  // the merge plan of suggested duplicates on standard output
  plan,     // a merge plan checked, then run
  review,   // the suggestions reviewed on the screen, written as a plan
};

// An option that only changes how another one works (--dry-run of --plan).
enum class Modifier : unsigned char { none, dryRun, to, json, yes };

struct OptionRow {
  std::string_view longName;   // without the leading "--"
  char shortName;              // '\0' when there is none
  std::string_view valueName;  // empty when the option takes no value
  Action action;
  std::string_view help;       // one line for --help
  // The value may be left out; then it is the next argument only when that
  // is no option ("--undo 3", "--undo --to 3").
  bool valueOptional = false;
  // Set for a row that modifies `action` instead of choosing it.
  Modifier modifier = Modifier::none;
  // Further actions the modifier goes with; `run` for none.
  std::array<Action, 2> alsoWith = {Action::run, Action::run};
};

// The option table, in the order --help lists it.
[[nodiscard]] std::span<const OptionRow> optionTable();

struct Invocation {
  Action action = Action::run;
  std::optional<std::string> value;  // the option's value, for an option that takes one
  bool dryRun = false;               // --plan FILE, --undo or --redo N with --dry-run
  bool json = false;                 // --history --json
  bool yes = false;                  // --forget --yes
  std::optional<std::string> to;     // --undo --to N
};

// A command line that asks for nothing the program knows: one line naming the
// offending argument and pointing at --help, no line end.
struct UsageError {
  std::string message;
};

using ParsedCommandLine = std::expected<Invocation, UsageError>;

// `arguments` are the ones after the program name; read against the option table.
[[nodiscard]] ParsedCommandLine parseCommandLine(std::span<const std::string_view> arguments);

// The same against another table.
[[nodiscard]] ParsedCommandLine parseCommandLine(std::span<const OptionRow> table,
                                                 std::span<const std::string_view> arguments);

// A pass number as --undo N, --to N and --redo N take it: decimal digits only.
[[nodiscard]] std::expected<std::uint32_t, UsageError> passNumberOf(std::string_view option,
                                                                   std::string_view text);

// The text --help prints, and the one --version prints; both end in a line end.
[[nodiscard]] std::string usageText();
[[nodiscard]] std::string versionText();

// The exit status of a command line the program does not take.
inline constexpr int kExitUsage = 2;

}  // namespace palverin
