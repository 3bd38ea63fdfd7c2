/*
 * Turns the arguments into an Invocation or a one-line UsageError, and builds the --help and
 * --version texts. parseCommandLine walks the arguments by index, and readOption moves that index
 * on when an option uses the next argument as its value. A row without a modifier sets the action
 * and its value, while a row with one changes the Invocation at once. Whether a modifier fits the
 * action is checked only after the loop, so it may stand before or after its option. The first
 * error ends the parse. Pass numbers stay text here until passNumberOf converts them.
 */
#include "driver/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/text.h"

#ifndef PALVERIN_VERSION
#error "PALVERIN_VERSION comes from the build (project() in CMakeLists.txt)"
#endif

namespace palverin {
namespace {

// One row per option. To add one: a value in `Action` (options.h), a row here
// (give `valueName` if it takes a value: "--name VALUE", "--name=VALUE",
// "-x VALUE" or "-xVALUE"), its handler in the switch of main(), and its entry
// under OPTIONS in doc/palverin.1 and in README (a test checks both).
constexpr std::array kOptions{
    OptionRow{"help", 'h', "", Action::help, "show this text and exit"},
    OptionRow{"version", '\0', "", Action::version, "show the version and exit"},
    OptionRow{"undo", '\0', "N", Action::undo, "undo merge pass N, or the newest not yet undone", true},
    OptionRow{"to", '\0', "N", Action::undo, "with --undo: undo every pass after N, newest first", false,
              Modifier::to},
    OptionRow{"history", '\0', "", Action::history, "list the merge passes in the journal"},
    OptionRow{"json", '\0', "", Action::history, "with --history: one JSON object a pass", false,
              Modifier::json},
    OptionRow{"forget", '\0', "", Action::forget, "remove the journal and the kept files (asks first)"},
    OptionRow{"yes", '\0', "", Action::forget, "with --forget: remove without asking", false, Modifier::yes},
    OptionRow{"redo", '\0', "N", Action::redo, "run the undone merge pass N again, as it was recorded"},
    OptionRow{"suggest", '\0', "", Action::suggest,
              "print a merge plan of likely duplicates (changes no file)"},
    OptionRow{"plan", '\0', "FILE", Action::plan,
              "check the merge plan FILE whole, then run it"},
    OptionRow{"dry-run", '\0', "", Action::plan,
              "with --plan, --undo, --redo: say what it would do only", false,
              Modifier::dryRun, {Action::undo, Action::redo}},
    OptionRow{"review", '\0', "FILE", Action::review,
              "review the suggestions on the screen, write a plan", true},
};

// A line end inside `help` starts a new line that helpEntry indents, so the rows carry no padding
// of their own. A line end at the very end would add a line of blanks.
struct EnvironmentRow {
  std::string_view name;
  std::string_view help;
};

// The settings --help names; the manual page says more of each.
constexpr std::array kEnvironment{
    EnvironmentRow{"COMSPEC", "the command interpreter that runs the sort and the copies\n"
                              "(default: the bundled palverin-command)"},
    EnvironmentRow{"PALVERIN_PRINTER", "the printer: cups:QUEUE, pdf:FILE, a device, file or FIFO\n"
                                       "(default: /dev/lp0)"},
    EnvironmentRow{"PALVERIN_PAPER", "the paper of a pdf:FILE listing: a4 or letter\n"
                                     "(default: a4)"},
    EnvironmentRow{"PALVERIN_DRIVE_x", "the host directory that is the root of DOS drive x:\n"
                                       "(default: C: is /, other drives unmapped)"},
};

// What each option takes, as the manual's synopsis has it; a test checks that
// every option of the table is here with its value and beside its owner.
constexpr std::string_view kAbout =
    "Usage: palverin\n"
    "       palverin -h | --help\n"
    "       palverin --version\n"
    "       palverin --suggest\n"
    "       palverin --plan FILE [--dry-run]\n"
    "       palverin --review [FILE]\n"
    "       palverin --history [--json]\n"
    "       palverin --undo [N | --to N] [--dry-run]\n"
    "       palverin --redo N [--dry-run]\n"
    "       palverin --forget [--yes]\n"
    "\n"
    "Repairs a ledger index in which one account has come to be filed under\n"
    "several ledger numbers: pads and sorts the index, prints a sorted listing,\n"
    "then, pass by pass, merges the duplicates' data files into a base ledger's\n"
    "file and blanks the duplicates' index entries.\n"
    "\n"
    "Run it without options in the ledger directory, at a terminal of at least\n"
    "80 x 25. The first line of LEDGER.DAT there is the directory prefix of the\n"
    "ledger files (LEDGER.DAT is created empty, meaning this directory, when\n"
    "missing). Keys may come from a file: palverin < KEYS.\n";

// The empty line at the end is needed because usageText puts kClosing straight after this text.
constexpr std::string_view kReviewKeys =
    "Keys of --review (? or F1 there shows them too):\n"
    "  Enter, Y  accept the group          N  reject it\n"
    "  1-9, Space  a member out or in      B  the member at the pointer is the base\n"
    "  Up, Down  the pointer               PgDn, Right / PgUp, Left, P  next / back\n"
    "  Home, End  the first, last group    G  go to group N\n"
    "  /  find a ledger number or text     T  one tier only, then all\n"
    "  V  read the member's data file      C  compare it with the base's, D in there\n"
    "                                         the lines one has and the other lacks\n"
    "  W  write the plan and leave         Esc, Q  leave without writing\n"
    "\n";

constexpr std::string_view kClosing =
    "The break key is Ctrl+Alt+C (or SIGINT); Ctrl+C breaks inside a line entry.\n"
    "The manual: man palverin\n";

// Options and environment rows share this column, so both lists of --help line up.
constexpr std::size_t kHelpColumn = 22;

// Texts are built with concat: a chain of + on literals trips a false
// overlap warning of GCC 12 in optimised builds.
UsageError usageError(std::initializer_list<std::string_view> what) {
  std::string text = concat("palverin: ");
  // The pieces may view temporaries such as the result of quoted(); those live until the caller's
  // whole expression ends, by which time the message is built.
  for (const std::string_view piece : what) appendText(text, piece);
  appendText(text, " (see palverin --help)");
  return UsageError{std::move(text)};
}

std::string quoted(std::string_view text) { return concat("'", text, "'"); }

std::string optionName(const OptionRow& row) { return concat("--", row.longName); }

// Only the full name matches, so "--hist" finds nothing. The result points into the caller's
// table, and parseCommandLine compares such pointers to notice a repeated modifier.
const OptionRow* findLong(std::span<const OptionRow> table, std::string_view name) {
  const auto row = std::ranges::find(table, name, &OptionRow::longName);
  return row == table.end() ? nullptr : &*row;
}

const OptionRow* findShort(std::span<const OptionRow> table, char name) {
  const auto row = std::ranges::find(table, name, &OptionRow::shortName);
  // '\0' marks a row without a short name, so a search for it would hit the first such row; it has
  // to count as not found.
  return name == '\0' || row == table.end() ? nullptr : &*row;
}

// A lone "-" is no option. The length test also guarantees the second character that readOption
// looks at. "-5" does count as an option, so "--undo -5" leaves --undo without a value and then
// fails on "-5".
bool isOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

// `row` is never null in a result that readOption returns. An absent `value` means none was given,
// which differs from the empty string that "--plan=" yields.
struct Found {
  const OptionRow* row;
  std::optional<std::string> value;
};

// One option at `arguments[at]`, and its value, which may take the next
// argument; `at` is left on the last argument used.
std::expected<Found, UsageError> readOption(std::span<const OptionRow> table,
                                            std::span<const std::string_view> arguments,
                                            std::size_t& at) {
  const std::string_view argument = arguments[at];
  const bool isLong = argument.starts_with("--");
  // Only a long option is split at '='; in a short one the sign belongs to the attached value.
  // Without a split `equals` is npos, and substr then takes the whole argument as the spelling.
  const std::size_t equals = isLong ? argument.find('=') : std::string_view::npos;
  const std::string_view spelled = argument.substr(0, equals);
  const OptionRow* row = isLong ? findLong(table, spelled.substr(2)) : findShort(table, argument[1]);
  // Short options cannot be bundled: "-hx" is refused because -h takes no value and something
  // follows it.
  if (row == nullptr || (!isLong && row->valueName.empty() && argument.size() > 2))
    return std::unexpected(usageError({"unknown option ", quoted(spelled)}));
  if (row->valueName.empty()) {
    // The sign alone is enough for the refusal, so "--json=" fails just as "--json=1" does.
    if (equals != std::string_view::npos)
      return std::unexpected(usageError({"option ", quoted(spelled), " takes no value"}));
    return Found{row, std::nullopt};
  }
  // An attached value is taken as it stands, even when empty or starting with a dash: "--undo=-5"
  // gives "-5".
  if (equals != std::string_view::npos) return Found{row, std::string(argument.substr(equals + 1))};
  if (!isLong && argument.size() > 2) return Found{row, std::string(argument.substr(2))};
  if (row->valueOptional) {
    const bool valueFollows = at + 1 < arguments.size() && !isOption(arguments[at + 1]) && arguments[at + 1] != "--";
    if (!valueFollows) return Found{row, std::nullopt};
    // Moving `at` onto the value keeps the caller's loop from reading it again as an argument of
    // its own.
    return Found{row, std::string(arguments[++at])};
  }
  // A required value is the next argument whatever it looks like, so "--plan --dry-run" takes
  // "--dry-run" as the file name. Only the end of the arguments makes it missing.
  if (at + 1 == arguments.size())
    return std::unexpected(
        usageError({"option ", quoted(spelled), " needs a ", row->valueName == "N" ? "pass number" : row->valueName}));
  return Found{row, std::string(arguments[++at])};
}

std::string optionColumn(const OptionRow& row) {
  std::string column = "      ";  // room for "  -x, "
  // Three of the six blanks are overwritten and the length stays the same, so long names start in
  // one column with or without a short name.
  if (row.shortName != '\0') column.replace(2, 3, {'-', row.shortName, ','});
  column += optionName(row);
  if (!row.valueName.empty())
    column += row.valueOptional ? concat(" [", row.valueName, "]") : concat(" ", row.valueName);
  return column;
}

// `left` padded to the help column (or on a line of its own when longer),
// then each line of `help` in that column.
std::string helpEntry(std::string_view left, std::string_view help) {
  std::string entry(left);
  // Two blanks at least stay between the columns. "      --plan FILE" has 17 characters and is
  // padded to 22; "      --review [FILE]" has 21, and 21 + 1 reaches 22, so its help starts on the
  // next line.
  if (entry.size() + 1 >= kHelpColumn) entry += '\n' + std::string(kHelpColumn, ' ');
  else entry.resize(kHelpColumn, ' ');
  for (const char c : help) {
    entry += c;
    if (c == '\n') entry.append(kHelpColumn, ' ');
  }
  return entry + '\n';
}

// Only `to` uses `value`, since the rows of the other modifiers take none. The caller refuses a
// repeated modifier before it gets here, so an earlier `to` is not overwritten.
void modify(Invocation& invocation, Modifier modifier, std::optional<std::string> value) {
  switch (modifier) {
    case Modifier::dryRun:
      invocation.dryRun = true;
      break;
    case Modifier::json:
      invocation.json = true;
      break;
    case Modifier::to:
      invocation.to = std::move(value);
      break;
    case Modifier::yes:
      invocation.yes = true;
      break;
    case Modifier::none:
      break;
  }
}

// The option that chooses `action`, which a modifier goes with.
const OptionRow* ownerOf(std::span<const OptionRow> table, Action action) {
  // Modifier rows carry the action of their owner too, so they must be skipped: for undo, both
  // --undo and --to have the action, and only --undo is wanted.
  const auto row = std::ranges::find_if(
      table, [&](const OptionRow& r) { return r.action == action && r.modifier == Modifier::none; });
  // Falling back to the first row spares callers a null test, but needs a table that is not empty.
  // That holds here, because the modifier being reported came from the same table.
  return row == table.end() ? &table.front() : &*row;
}

// Action::run fills the unused places of `alsoWith`, so it must not be looked up there, or it
// would match a modifier that lists no further action.
bool goesWith(const OptionRow& modifier, Action action) {
  return modifier.action == action ||
         (action != Action::run && std::ranges::find(modifier.alsoWith, action) != modifier.alsoWith.end());
}

// "'--plan'", or "'--plan', '--undo' or '--redo'".
std::string ownersOf(std::span<const OptionRow> table, const OptionRow& modifier) {
  std::vector<std::string> owners{quoted(optionName(*ownerOf(table, modifier.action)))};
  for (const Action also : modifier.alsoWith)
    if (also != Action::run) owners.push_back(quoted(optionName(*ownerOf(table, also))));
  std::string text;
  // The first place is tested before the last, so a single owner gets no " or " in front of it.
  for (std::size_t i = 0; i < owners.size(); ++i)
    appendText(text, concat(i == 0 ? "" : i + 1 == owners.size() ? " or " : ", ", owners[i]));
  return text;
}

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const OptionRow> optionTable() { return kOptions; }

ParsedCommandLine parseCommandLine(std::span<const std::string_view> arguments) {
  return parseCommandLine(kOptions, arguments);
}

// Values and messages are copied into strings, so the result does not depend on `arguments` once
// this returns.
ParsedCommandLine parseCommandLine(std::span<const OptionRow> table,
                                   std::span<const std::string_view> arguments) {
  Invocation invocation;
  const OptionRow* chosen = nullptr;
  std::vector<const OptionRow*> modifiers;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    // This comes before the option test, which "--" would pass, only to be looked up as a long
    // option with an empty name.
    if (argument == "--") {
      // The usual end of the options; the program takes no other argument.
      if (at + 1 < arguments.size())
        return std::unexpected(usageError({"unexpected argument ", quoted(arguments[at + 1])}));
      break;
    }
    if (!isOption(argument))
      return std::unexpected(usageError({"unexpected argument ", quoted(argument)}));
    auto found = readOption(table, arguments, at);
    if (!found) return std::unexpected(found.error());
    if (found->row->modifier != Modifier::none) {
      // Both spellings of a value lead to the same row, so "--to 3 --to=4" is caught here instead
      // of the later value winning.
      if (std::ranges::find(modifiers, found->row) != modifiers.end())
        return std::unexpected(usageError({"option ", quoted(optionName(*found->row)), " is given twice"}));
      modifiers.push_back(found->row);
      modify(invocation, found->row->modifier, std::move(found->value));
      continue;
    }
    // A repeated action is refused as well, even in another spelling: "-h --help" ends here.
    if (chosen != nullptr)
      return std::unexpected(usageError({"options ", quoted(optionName(*chosen)), " and ",
                                         quoted(optionName(*found->row)),
                                         " cannot be used together"}));
    chosen = found->row;
    invocation.action = chosen->action;
    invocation.value = std::move(found->value);
  }
  for (const OptionRow* modifier : modifiers) {
    // A modifier on its own, such as "--json", leaves `chosen` null and is refused, so it never
    // starts the interactive run.
    if (chosen == nullptr || !goesWith(*modifier, chosen->action))
      return std::unexpected(usageError({"option ", quoted(optionName(*modifier)), " goes only with ",
                                         ownersOf(table, *modifier)}));
  }
  // With the program's table, `to` can only be set beside --undo by now, so a value here is the N
  // of --undo: "--undo 5 --to 3" names two different targets.
  if (invocation.to && invocation.value)
    return std::unexpected(usageError({"options '--undo N' and '--to' cannot be used together"}));
  return invocation;
}

std::string usageText() {
  std::string text(kAbout);
  text += "\nOptions:\n";
  for (const OptionRow& row : kOptions) text += helpEntry(optionColumn(row), row.help);
  text += "\nEnvironment:\n";
  for (const EnvironmentRow& row : kEnvironment)
    text += helpEntry(concat("  ", row.name), row.help);
  text += '\n';
  text += kReviewKeys;
  text += kClosing;
  return text;
}

std::expected<std::uint32_t, UsageError> passNumberOf(std::string_view option, std::string_view text) {
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars skips no blanks, takes no sign for an unsigned type and stops at the first
  // character that is no digit. "3x" is therefore caught by the end test and 4294967296 by the
  // range error, while "007" gives 7 and "0" is accepted.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size())
    return std::unexpected(usageError({"option ", quoted(option), " needs a pass number, not ", quoted(text)}));
  return number;
}

std::string versionText() { return concat("palverin ", PALVERIN_VERSION, "\n"); }

}  // namespace palverin
