/*
 * Builds what the file screens show and pages through it. filePages, sideBySide and linesLacking
 * each turn facts already read into a Pages value, drawPages paints up to 23 of its lines from a
 * given top, and pagedTop works out the next top from a key. The caller holds the top line between
 * calls, as nothing here keeps state. The facts have three cases, a failed read, no file, or a
 * file with lines, and absence and linesOf sort them out for the builders.
 */
#include "commands/file_pages.h"

#include <algorithm>
#include <map>

#include "commands/screen_text.h"
#include "common/text.h"
#include "files/dos_name.h"

namespace palverin {
namespace {

constexpr std::uint8_t kReverseAttribute = 0x70;
constexpr std::uint8_t kVerticalBar = 0xB3;  // the PC's line-drawing bar
// The left file gets columns 1 to 39, the divider column 40, and the right file the rest of the
// row.
constexpr int kSideWidth = 39;

constexpr std::string_view kPageKeys = "UP/DOWN LINE  PGUP/PGDN PAGE  HOME/END FIRST/LAST  ESC BACK";

// Cuts or fills to exactly `width`, which keeps whatever follows in a fixed column: "AB" at width
// 4 gives "AB" and two blanks.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// Why a file has no lines to show, if it has none.
std::optional<std::string> absence(const MemberFiles::Facts& facts) {
  // The failure has to be tested first: `*facts` may be looked at only when the read succeeded.
  if (!facts) return "THE DATA FILE CANNOT BE READ: " + upperCaseLetters(failureMessage(facts.error()));
  if (!*facts) return "NO DATA FILE";
  return std::nullopt;
}

// A failed read, a missing file and an empty one all give no lines here; a caller that must tell
// them apart asks absence.
std::vector<std::string> linesOf(const MemberFiles::Facts& facts) {
  return facts && *facts ? (*facts)->firstLines : std::vector<std::string>{};
}

// Side by side, a file that is not there says so in its first line.
std::vector<std::string> shownLinesOf(const MemberFiles::Facts& facts) {
  if (const std::optional<std::string> why = absence(facts)) return {*why};
  return linesOf(facts);
}

// Each line of `from` that `other` lacks, as many times as it has it more.
std::vector<std::string> lacking(const std::vector<std::string>& from, const std::vector<std::string>& other) {
  // The keys are views into the strings of `other` and `from`, which both outlive the map. With
  // `from` A, A, B and `other` A, the first A uses up the count of 1, so the second A and B come
  // out, in the order of `from`.
  std::map<std::string_view, std::size_t> there;
  for (const std::string& line : other) ++there[line];
  std::vector<std::string> out;
  for (const std::string& line : from) {
    std::size_t& left = there[line];
    if (left > 0) --left;
    else out.push_back(line);
  }
  return out;
}

}  // namespace

void drawPages(Screen& screen, const Pages& pages, std::size_t top) {
  clearScreen(screen);
  put(screen, 1, 1, pages.title);
  if (pages.lines.empty()) put(screen, 2, 1, pages.none);
  if (!pages.lines.empty()) {
    const std::size_t last = std::min(top + kPageLines, pages.lines.size());
    putRight(screen, 1, "LINES " + std::to_string(top + 1) + "-" + std::to_string(last) + " OF " +
                            std::to_string(pages.lines.size()));
  }
  for (std::size_t i = 0; i < kPageLines && top + i < pages.lines.size(); ++i) {
    const int row = 2 + static_cast<int>(i);
    put(screen, row, 1, pages.lines[top + i]);
    // Column 0 means no divider. `differ` is then not read, so the other builders may leave it
    // empty; with a divider it needs one entry for each line.
    if (pages.dividerColumn == 0) continue;
    Cell& divider = screen.at(row, pages.dividerColumn);
    divider.code = kVerticalBar;
    if (pages.differ[top + i]) divider.attribute = kReverseAttribute;
  }
  put(screen, Screen::kRows, 1, pages.keys);
  screen.cursorRow = Screen::kRows;
  screen.cursorColumn = std::min(static_cast<int>(pages.keys.size()) + 1, Screen::kColumns);
}

std::optional<std::size_t> pagedTop(const Pages& pages, std::size_t top, Key key) {
  if (!key.extended) return std::nullopt;
  // The furthest top still fills the page: 50 lines give 27, and 23 or fewer give 0, so a short
  // file does not scroll.
  const std::size_t lastTop = pages.lines.size() > kPageLines ? pages.lines.size() - kPageLines : 0;
  switch (key.code) {
    case scan::kUp:
      return top > 0 ? top - 1 : 0;
    case scan::kDown:
      return std::min(top + 1, lastTop);
    case scan::kPgUp:
      // The test comes before the subtraction because the type is unsigned: from top 10 a plain
      // subtraction would wrap round to a huge number.
      return top > kPageLines ? top - kPageLines : 0;
    case scan::kPgDn:
      return std::min(top + kPageLines, lastTop);
    case scan::kHome:
      return 0;
    case scan::kEnd:
      return lastTop;
    default:
      return std::nullopt;
  }
}

Pages filePages(MemberFile member) {
  Pages pages;
  pages.title = member.entry.number + " " + member.entry.text;
  pages.lines = linesOf(member.facts);
  // When absence has nothing to say the file was read, so having no lines can only mean that it is
  // empty.
  pages.none = absence(member.facts).value_or("THE DATA FILE IS EMPTY");
  pages.keys = kPageKeys;
  return pages;
}

// Pairs the lines by position and does not realign them, so one line inserted near the top of a
// file puts the rest out of step. linesLacking is the view that does not depend on position.
Pages sideBySide(MemberFile left, MemberFile right) {
  const std::vector<std::string> a = shownLinesOf(left.facts);
  const std::vector<std::string> b = shownLinesOf(right.facts);
  Pages pages;
  pages.title = padded(left.entry.number + " " + left.entry.text, kSideWidth) + " " + right.entry.number + " " +
                right.entry.text;
  pages.keys = std::string(kPageKeys) + "  D LINES ONE LACKS";
  pages.otherView = 'D';
  pages.dividerColumn = kSideWidth + 1;
  // The title's own count stands on the right: the texts give way to it.
  pages.title.resize(std::min(pages.title.size(), std::size_t{60}));
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string_view l = i < a.size() ? std::string_view(a[i]) : std::string_view();
    const std::string_view r = i < b.size() ? std::string_view(b[i]) : std::string_view();
    pages.lines.push_back(padded(l, kSideWidth) + " " +
                          std::string(r.substr(0, Screen::kColumns - kSideWidth - 1)));
    // The full lines are compared, not the cut ones on the screen, so a pair can be marked
    // although its visible parts look alike. The bounds come first: they guard the indexing, and
    // they make a line past the end of one file differ even from an empty line.
    pages.differ.push_back(i >= a.size() || i >= b.size() || a[i] != b[i]);
  }
  return pages;
}

Pages linesLacking(MemberFile left, MemberFile right) {
  Pages pages;
  pages.title = "LINES ONE FILE HAS AND THE OTHER LACKS";
  pages.keys = std::string(kPageKeys) + "  S SIDE BY SIDE";
  pages.otherView = 'S';
  // Takes linesOf, not shownLinesOf, so the notice for an absent file is not counted or compared
  // as a line. Such a file gets a count of 0 and the reason below it, and the other section then
  // lists all the lines of its own file.
  auto section = [&](MemberFile has, MemberFile lacks) {
    const std::vector<std::string> only = lacking(linesOf(has.facts), linesOf(lacks.facts));
    pages.lines.push_back("ONLY IN " + has.entry.number + ", NOT IN " + lacks.entry.number + ": " +
                          plural(only.size(), "LINE", "LINES"));
    for (const std::string& line : only) pages.lines.push_back("  " + line);
    if (const std::optional<std::string> why = absence(has.facts)) pages.lines.push_back("  (" + *why + ")");
  };
  section(left, right);
  pages.lines.emplace_back();
  section(right, left);
  return pages;
}

}  // namespace palverin
