#include "commands/review_screen.h"

#include <algorithm>
#include <array>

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

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCtrlC = 3;
constexpr std::uint8_t kPointer = 0x10;  // the PC's right-pointing triangle

constexpr std::string_view kKeys =
    "ENTER/Y ACCEPT  N REJECT  1-9/SPACE OUT/IN  B BASE  P BACK  W WRITE  ESC LEAVE";

// By MatchKind.
constexpr std::array<std::string_view, 5> kKindTexts = {"SAME TEXT", "SAME WORDS IN ANOTHER ORDER",
                                                        "SAME LETTERS, BLANKS LEFT OUT",
                                                        "A SLIP OF ONE OR TWO LETTERS", "WORDS SCORED AS AGREEING"};
static_assert(kKindTexts.size() == static_cast<std::size_t>(suggest::MatchKind::scored) + 1);

void put(Screen& screen, int row, int column, std::string_view text) {
  for (const char c : text) {
    if (column > Screen::kColumns) return;
    screen.at(row, column++).code = static_cast<std::uint8_t>(c);
  }
}

void putRight(Screen& screen, int row, std::string_view text) {
  put(screen, row, Screen::kColumns + 1 - static_cast<int>(text.size()), text);
}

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

std::string sizeText(const Result<std::optional<suggest::DataFileFacts>>& facts) {
  if (!facts) return "DATA FILE CANNOT BE READ";
  if (!*facts) return "NO DATA FILE";
  return rightAligned((*facts)->lines, 5) + " LINES " + rightAligned((*facts)->length, 7) + " BYTES";
}

// How many of each member's first lines fit, and the first member shown.
struct Layout {
  std::size_t firstLines = 0;
  std::size_t firstMember = 0;
  std::size_t shownMembers = 0;
};

Layout layoutOf(std::size_t members, std::size_t cursor) {
  const auto rows = static_cast<std::size_t>(kMemberRows);
  if (members <= rows)
    return {std::min(kMostFirstLines, (rows - members) / std::max<std::size_t>(members, 1)), 0, members};
  // More members than rows: a window of them that holds the cursor.
  const std::size_t first = std::min(cursor >= rows / 2 ? cursor - rows / 2 : 0, members - rows);
  return {0, first, rows};
}

int drawMember(Screen& screen, int row, const Review& review, const ReviewGroup& group, std::size_t member,
               const IndexEntry& entry, const Result<std::optional<suggest::DataFileFacts>>& facts,
               std::size_t firstLines) {
  if (member == review.cursor()) screen.at(row, 1).code = kPointer;
  if (member < 9) screen.at(row, 2).code = static_cast<std::uint8_t>('1' + member);
  put(screen, row, 4, member == group.base ? "BASE" : group.included[member] ? " IN " : "OUT ");
  put(screen, row, 9, entry.number.substr(0, 5));
  put(screen, row, 15, entry.text);
  putRight(screen, row, sizeText(facts));
  ++row;
  if (!facts || !*facts) return row;
  const auto& lines = (*facts)->firstLines;
  for (std::size_t i = 0; i < firstLines && i < lines.size() && row <= kLastMemberRow; ++i)
    put(screen, row++, kLineIndent + 2, std::string_view(lines[i]).substr(0, Screen::kColumns - kLineIndent - 1));
  return row;
}

}  // namespace

const Result<std::optional<suggest::DataFileFacts>>& MemberFiles::of(std::size_t entry) {
  if (const auto known = read_.find(entry); known != read_.end()) return known->second;
  Result<std::string> name = ledgerDataFileName(prefix_, entries_[entry].number);
  Result<std::optional<suggest::DataFileFacts>> facts =
      name ? suggest::readDataFileFacts(files_, *name, kMostFirstLines) : fail(name.error());
  return read_.emplace(entry, std::move(facts)).first->second;
}

void drawReview(Screen& screen, const Review& review, MemberFiles& files, std::string_view message) {
  for (int row = 1; row <= Screen::kRows; ++row) std::ranges::fill(screen.row(row), Cell{});
  put(screen, 1, 1, "REVIEW OF SUGGESTED DUPLICATES");
  put(screen, kKeysRow, 1, kKeys);
  put(screen, kMessageRow, 1, message);
  screen.cursorRow = kMessageRow;
  screen.cursorColumn = std::min(static_cast<int>(message.size()) + 1, Screen::kColumns);
  if (review.groupCount() == 0) return;

  const ReviewGroup& group = review.group();
  putRight(screen, 1,
           "GROUP " + std::to_string(review.current() + 1) + " OF " + std::to_string(review.groupCount()));
  put(screen, 2, 1, group.suggested.tier == suggest::Tier::sure ? "SURE" : "CHECK THESE");
  put(screen, 2, 14, kKindTexts[static_cast<std::size_t>(group.suggested.kind)]);
  putRight(screen, 2, decisionText(group.decision));
  put(screen, 3, 1, std::string(Screen::kColumns, '-'));

  const std::size_t members = group.suggested.members.size();
  const Layout layout = layoutOf(members, review.cursor());
  int row = kFirstMemberRow;
  for (std::size_t m = layout.firstMember; m < layout.firstMember + layout.shownMembers && row <= kLastMemberRow;
       ++m) {
    const std::size_t entry = group.suggested.members[m];
    row = drawMember(screen, row, review, group, m, files.entry(entry), files.of(entry), layout.firstLines);
  }
}

namespace {

std::string statusText(const Review& review, const PlanTarget& target) {
  if (review.groupCount() == 0) return "NO DUPLICATES ARE SUGGESTED. ESC LEAVES.";
  std::string text = std::to_string(review.count(Decision::accepted)) + " ACCEPTED  " +
                     std::to_string(review.count(Decision::rejected)) + " REJECTED  " +
                     std::to_string(review.count(Decision::open)) + " TO DECIDE";
  if (review.count(Decision::open) == 0) text += "  ALL DECIDED: W WRITES";
  return text + "  PLAN " + target.shownName;
}

// The keys of one review, until it is left.
class ReviewKeys {
 public:
  ReviewKeys(Review& review, MemberFiles& files, KeySource& keys, Renderer& renderer, const PlanTarget& target)
      : review_(review), files_(files), keys_(keys), renderer_(renderer), target_(target) {}

  ReviewEnding run() {
    for (;;) {
      message_ = statusText(review_, target_);
      std::optional<Key> key = nextKey(message_);
      if (!key) return ending_;
      if (std::optional<ReviewEnding> ending = act(*key)) return *ending;
    }
  }

 private:
  // The next key with the screen drawn; nothing once the review must end
  // (`ending_` says how).
  std::optional<Key> nextKey(std::string_view message) {
    drawReview(screen_, review_, files_, message);
    renderer_.present(screen_);
    Result<Key> key = keys_.nextKey(true);
    if (key && !(!key->extended && key->code == kCtrlC)) return *key;
    if (!key && key.error() == FailureKind::InputExhausted) ending_ = ReviewEnding::left;
    else ending_ = keys_.terminationRequested() ? ReviewEnding::terminated : ReviewEnding::broken;
    return std::nullopt;
  }

  // Y or N to a question on row 24 (Esc is N); nothing once the review must end.
  std::optional<bool> ask(std::string_view question) {
    for (;;) {
      std::optional<Key> key = nextKey(question);
      if (!key) return std::nullopt;
      if (key->extended) {
        renderer_.beep();
        continue;
      }
      if (key->code == 'Y' || key->code == 'y') return true;
      if (key->code == 'N' || key->code == 'n' || key->code == kEsc) return false;
      renderer_.beep();
    }
  }

  std::optional<ReviewEnding> write() {
    Result<bool> exists = target_.exists();
    if (!exists) return wrote(fail(exists.error()));
    if (*exists) {
      const std::optional<bool> over = ask(target_.shownName + " IS THERE ALREADY. WRITE OVER IT? (Y/N) ");
      if (!over) return ending_;
      if (!*over) return std::nullopt;
    }
    return wrote(target_.write(review_.planText()));
  }

  std::optional<ReviewEnding> wrote(const Result<void>& written) {
    if (written) return ReviewEnding::written;
    // Said on the screen; the review goes on so that nothing decided is lost.
    const std::string why = "CANNOT WRITE " + target_.shownName + ": " +
                            std::string(failureMessage(written.error())) + ". HIT ANY KEY ";
    if (!nextKey(why)) return ending_;
    return std::nullopt;
  }

  std::optional<ReviewEnding> leave() {
    if (!review_.changed() || review_.count(Decision::accepted) == 0) return ReviewEnding::left;
    const std::optional<bool> sure = ask("LEAVE WITHOUT WRITING THE PLAN? (Y/N) ");
    if (!sure) return ending_;
    return *sure ? std::optional(ReviewEnding::left) : std::nullopt;
  }

  bool actOnScan(std::uint8_t code) {
    switch (code) {
      case scan::kUp:
        return review_.moveCursor(-1);
      case scan::kDown:
        return review_.moveCursor(1);
      case scan::kLeft:
      case scan::kPgUp:
        return review_.previous();
      case scan::kRight:
      case scan::kPgDn:
        return review_.next();
      default:
        return false;
    }
  }

  bool actOnCharacter(std::uint8_t code) {
    if (code >= '1' && code <= '9') return review_.toggle(static_cast<std::size_t>(code - '1'));
    switch (code) {
      case kEnter:
      case 'Y':
      case 'y':
        return review_.accept();
      case 'N':
      case 'n':
        return review_.reject();
      case ' ':
        return review_.toggle(review_.cursor());
      case 'B':
      case 'b':
        return review_.makeBase(review_.cursor());
      case 'P':
      case 'p':
        return review_.previous();
      default:
        return false;
    }
  }

  std::optional<ReviewEnding> act(Key key) {
    if (!key.extended && (key.code == 'W' || key.code == 'w')) return write();
    if (!key.extended && key.code == kEsc) return leave();
    const bool done = review_.groupCount() > 0 && (key.extended ? actOnScan(key.code) : actOnCharacter(key.code));
    if (!done) renderer_.beep();
    return std::nullopt;
  }

  Review& review_;
  MemberFiles& files_;
  KeySource& keys_;
  Renderer& renderer_;
  const PlanTarget& target_;
  Screen screen_;
  std::string message_;
  ReviewEnding ending_ = ReviewEnding::left;
};

}  // namespace

ReviewEnding runReview(Review& review, MemberFiles& files, KeySource& keys, Renderer& renderer,
                       const PlanTarget& target) {
  return ReviewKeys(review, files, keys, renderer, target).run();
}

}  // namespace palverin
