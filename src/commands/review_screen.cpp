#include "commands/review_screen.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "commands/screen_text.h"
#include "files/dos_name.h"
#include "ledger/ledger_files.h"

namespace palverin {
namespace {

using suggest::Decision;
using suggest::Review;
using suggest::ReviewGroup;

constexpr int kFirstMemberRow = 4;
constexpr int kLastMemberRow = 23;
constexpr int kMessageRow = 24;
constexpr int kKeysRow = 25;
constexpr int kMemberRows = kLastMemberRow - kFirstMemberRow + 1;
constexpr std::size_t kMostFirstLines = 9;  // (20 rows - 2 members) / 2: a pair shows the most
constexpr int kLineIndent = 9;

constexpr std::uint8_t kPointer = 0x10;  // the PC's right-pointing triangle
// Black on light grey: reverse video, which a terminal without colours shows too.
constexpr std::uint8_t kReverseAttribute = 0x70;

// By MatchKind; the first only for texts equal byte for byte.
constexpr std::array<std::string_view, 5> kKindTexts = {
    "SAME TEXT", "SAME WORDS IN ANY ORDER, COMPANY FORMS NOT COUNTED", "SAME LETTERS, BLANKS LEFT OUT",
    "A SLIP OF ONE OR TWO LETTERS", "WORDS SCORED AS AGREEING"};
static_assert(kKindTexts.size() == static_cast<std::size_t>(suggest::MatchKind::scored) + 1);
constexpr std::string_view kFoldedText = "SAME TEXT BUT FOR CASE, ACCENTS, BLANKS, PUNCTUATION";

std::string rightAligned(std::uint64_t value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string_view decisionText(Decision decision) {
  switch (decision) {
    case Decision::accepted:
      return "ACCEPTED";
    case Decision::rejected:
      return "REJECTED";
    case Decision::open:
      break;
  }
  return "NOT DECIDED";
}

// "1 LINE " is as wide as "2 LINES", so that the columns stay.
std::string counted(std::uint64_t value, std::size_t width, std::string_view one) {
  return rightAligned(value, width) + " " + std::string(one) + (value == 1 ? " " : "S");
}

std::string sizeText(const MemberFiles::Facts& facts) {
  if (!facts) return "DATA FILE CANNOT BE READ";
  if (!*facts) return "NO DATA FILE";
  return counted((*facts)->lines, 5, "LINE") + " " + counted((*facts)->length, 7, "BYTE");
}

void reverse(Screen& screen, int row, int column, int width) {
  for (int c = column; c < column + width; ++c) screen.at(row, c).attribute = kReverseAttribute;
}

// The pointer's row in reverse video; what stands out in it (BASE, OUT, the
// letters that differ) the other way round.
void markPointerRow(Screen& screen, int row) {
  for (Cell& cell : screen.row(row))
    cell.attribute = cell.attribute == kReverseAttribute ? kNormalAttribute : kReverseAttribute;
}

std::string scoreText(double score) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", score);
  return text;
}

// The rule under the group's title, with what the group rests on written
// into it as far as it goes: "-- 14.2: GARRETT~GARRET SLIP; 9.6: ... ---".
std::string reasonsRow(const Review& review) {
  std::string row = "--";
  for (const std::string& reason : review.reasons()) {
    if (reason.starts_with("same ") && reason.find(':') == std::string::npos) continue;  // nothing to say
    row += (row.size() == 2 ? " " : "; ") + reason;
  }
  if (row.size() > 2) row += ' ';
  row = upperCaseLetters(row);
  row.resize(Screen::kColumns, '-');
  return row;
}

// How many of each member's first lines fit, and the first member shown.
struct Layout {
  std::size_t firstLines = 0;
  std::size_t oneMore = 0;  // the first members that show one line more
  std::size_t firstMember = 0;
  std::size_t shownMembers = 0;
};

// The rows the members leave go to their first lines, one each in turn
// from the first member, up to kMostFirstLines each.
Layout layoutOf(std::size_t members, std::size_t cursor) {
  const auto rows = static_cast<std::size_t>(kMemberRows);
  if (members <= rows) {
    const std::size_t spare = rows - members;
    const std::size_t each = std::max<std::size_t>(members, 1);
    return {std::min(kMostFirstLines, spare / each), spare % each, 0, members};
  }
  // More members than rows: a window of them that holds the cursor.
  const std::size_t first = std::min(cursor >= rows / 2 ? cursor - rows / 2 : 0, members - rows);
  return {0, 0, first, rows};
}

int drawMember(Screen& screen, int row, const Review& review, const ReviewGroup& group, std::size_t member,
               const IndexEntry& entry, const MemberFiles::Facts& facts, std::size_t firstLines) {
  const int memberRow = row;
  if (member == review.cursor()) screen.at(row, 1).code = kPointer;
  if (member < 9) screen.at(row, 2).code = static_cast<std::uint8_t>('1' + member);
  put(screen, row, 4, member == group.base ? "BASE" : group.included[member] ? " IN " : "OUT ");
  if (member == group.base || !group.included[member]) reverse(screen, row, 4, 4);
  put(screen, row, 9, entry.number.substr(0, 5));
  put(screen, row, 15, entry.text);
  const std::vector<bool> differing = review.differingColumns(member);
  for (std::size_t k = 0; k < differing.size() && 15 + k <= Screen::kColumns; ++k)
    if (differing[k]) reverse(screen, row, 15 + static_cast<int>(k), 1);
  putRight(screen, row, sizeText(facts));
  if (member == review.cursor()) markPointerRow(screen, memberRow);
  ++row;
  if (!facts || !*facts) return row;
  const auto& lines = (*facts)->firstLines;
  for (std::size_t i = 0; i < firstLines && i < lines.size() && row <= kLastMemberRow; ++i)
    put(screen, row++, kLineIndent + 2, std::string_view(lines[i]).substr(0, Screen::kColumns - kLineIndent - 1));
  return row;
}

std::string groupTitle(const Review& review) {
  std::string title;
  if (review.shownTier())
    title = *review.shownTier() == suggest::Tier::sure ? "SURE ONLY  " : "CHECK THESE ONLY  ";
  return title + "GROUP " + std::to_string(review.current() + 1) + " OF " + std::to_string(review.groupCount());
}

}  // namespace

MemberFiles::Facts MemberFiles::read(std::size_t entry, std::size_t keepLines) {
  Result<std::string> name = ledgerDataFileName(prefix_, entries_[entry].number);
  if (!name) return fail(name.error());
  return suggest::readDataFileFacts(files_, *name, keepLines);
}

const MemberFiles::Facts& MemberFiles::of(std::size_t entry) {
  if (const auto known = read_.find(entry); known != read_.end()) return known->second;
  return read_.emplace(entry, read(entry, kMostFirstLines)).first->second;
}

MemberFiles::Facts MemberFiles::whole(std::size_t entry) { return read(entry, SIZE_MAX); }

std::string_view matchText(const suggest::Group& group, const std::vector<IndexEntry>& entries) {
  if (group.kind != suggest::MatchKind::sameText) return kKindTexts[static_cast<std::size_t>(group.kind)];
  const bool equal = std::ranges::all_of(group.members, [&](std::size_t member) {
    return entries[member].text == entries[group.members.front()].text;
  });
  return equal ? kKindTexts.front() : kFoldedText;
}

void drawReview(Screen& screen, const Review& review, MemberFiles& files, std::string_view message,
                std::optional<std::string_view> question) {
  clearScreen(screen);
  put(screen, 1, 1, "REVIEW OF SUGGESTED DUPLICATES");
  put(screen, kKeysRow, 1, question.value_or(kReviewKeys));
  put(screen, kMessageRow, 1, message);
  // The cursor after a question, or after the message.
  screen.cursorRow = question ? kKeysRow : kMessageRow;
  screen.cursorColumn = std::min(static_cast<int>(question.value_or(message).size()) + 1, Screen::kColumns);
  if (review.groupCount() == 0) return;

  const ReviewGroup& group = review.group();
  putRight(screen, 1, groupTitle(review));
  std::string tier(group.suggested.tier == suggest::Tier::sure ? "SURE" : "CHECK THESE");
  // Appended piece by piece: g++ 12 warns falsely on " " + string in Release.
  if (const std::optional<double> score = review.score()) {
    tier += ' ';
    tier += scoreText(*score);
  }
  put(screen, 2, 1, tier);
  // The kind of match gives way to the decision, a blank between them.
  const int kindColumn = std::max(14, static_cast<int>(tier.size()) + 3);
  const std::string_view decision = decisionText(group.decision);
  const auto kindRoom = static_cast<std::size_t>(Screen::kColumns - static_cast<int>(decision.size()) - kindColumn);
  put(screen, 2, kindColumn, matchText(group.suggested, files.entries()).substr(0, kindRoom));
  putRight(screen, 2, decision);
  put(screen, 3, 1, reasonsRow(review));

  const std::size_t members = group.suggested.members.size();
  const Layout layout = layoutOf(members, review.cursor());
  int row = kFirstMemberRow;
  for (std::size_t m = layout.firstMember; m < layout.firstMember + layout.shownMembers && row <= kLastMemberRow;
       ++m) {
    const std::size_t entry = group.suggested.members[m];
    row = drawMember(screen, row, review, group, m, files.entry(entry), files.of(entry),
                     layout.firstLines + (m < layout.oneMore ? 1 : 0));
  }
}

}  // namespace palverin
