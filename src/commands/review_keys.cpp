// The keys of the review screen, until it is left (runReview).

#include <charconv>

#include "commands/file_pages.h"
#include "commands/review_screen.h"
#include "commands/screen_text.h"
#include "files/dos_name.h"
#include "ledger/ledger_number.h"

namespace palverin {
namespace {

using suggest::Decision;
using suggest::Review;
using suggest::Tier;

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kDelete = 127;
constexpr std::uint8_t kCtrlC = 3;
constexpr std::size_t kLongestEntry = 40;  // an index text

constexpr std::string_view kOnlyTheBase =
    "ONLY THE BASE IS LEFT IN: NOTHING TO MERGE. 1-9 PUTS A MEMBER BACK, N REJECTS";

// help() puts one string to a row from row 1 and its prompt on the last row, so the table must
// stay shorter than Screen::kRows.
constexpr std::string_view kHelp[] = {
    "KEYS OF THE REVIEW",
    "",
    "  ENTER, Y       ACCEPT THE GROUP AS IT STANDS; ON TO THE NEXT NOT DECIDED",
    "  N              REJECT THE GROUP; ON TO THE NEXT NOT DECIDED",
    "  1 TO 9         TAKE THAT MEMBER OUT OF THE GROUP, OR PUT IT BACK",
    "  UP, DOWN       MOVE THE POINTER FROM MEMBER TO MEMBER",
    "  SPACE          TAKE THE MEMBER AT THE POINTER OUT, OR PUT IT BACK",
    "  B              MAKE THE MEMBER AT THE POINTER THE BASE",
    "  PGDN, RIGHT    THE NEXT GROUP",
    "  PGUP, LEFT, P  THE PREVIOUS GROUP",
    "  HOME, END      THE FIRST GROUP, THE LAST GROUP",
    "  G              GO TO THE GROUP OF A NUMBER YOU TYPE",
    "  /              FIND A GROUP BY A LEDGER NUMBER OR A PIECE OF TEXT;",
    "                 AN EMPTY ENTRY FINDS THE SAME AGAIN",
    "  T              SHOW THE SURE GROUPS ONLY, THEN CHECK THESE ONLY, THEN ALL",
    "  V              READ THE DATA FILE OF THE MEMBER AT THE POINTER",
    "  C              COMPARE IT WITH THE BASE'S FILE SIDE BY SIDE; THERE D",
    "                 SHOWS THE LINES ONE FILE HAS AND THE OTHER LACKS",
    "  W              WRITE THE PLAN AND LEAVE",
    "  ESC, Q         LEAVE WITHOUT WRITING (ASKS FIRST IF SOMETHING WAS ACCEPTED)",
    "  ?, F1          THIS HELP         CTRL+C  THE BREAK: LEAVE WITHOUT WRITING",
};

// Without groups the counts would all be zero, so the row names the way out instead. act() still
// takes W, Esc, Q, ? and F1 then, and beeps at the rest.
std::string statusText(const Review& review, const PlanTarget& target) {
  if (review.groupCount() == 0) return "NO DUPLICATES ARE SUGGESTED. ESC LEAVES.";
  std::string text = std::to_string(review.count(Decision::accepted)) + " ACCEPTED  " +
                     std::to_string(review.count(Decision::rejected)) + " REJECTED  " +
                     std::to_string(review.count(Decision::open)) + " TO DECIDE";
  if (review.count(Decision::open) == 0) text += "  ALL DECIDED: W WRITES";
  return text + "  PLAN " + target.shownName;
}

// A line typed on the key row ends with Enter, is given up with Esc, or the
// review ends.
enum class Typed : unsigned char { entered, givenUp, ended };

// One key is read and acted on at a time. Methods that return an optional ReviewEnding share a
// rule: a value ends the review, nothing lets it go on. When input stops in the middle of a
// question or a page, nextKey() has set `ending_` before it returns nothing, and each caller hands
// that up to run().
class ReviewKeys {
 public:
  ReviewKeys(Review& review, MemberFiles& files, KeySource& keys, Renderer& renderer, const PlanTarget& target)
      : review_(review), files_(files), keys_(keys), renderer_(renderer), target_(target) {}

  ReviewEnding run() {
    for (;;) {
      std::optional<Key> key = reviewKey();
      if (!key) return ending_;
      if (std::optional<ReviewEnding> ending = act(*key)) return *ending;
    }
  }

 private:
  // The next key with the review drawn: a note said once, or the counts on
  // row 24; nothing once the review must end (`ending_` says how).
  std::optional<Key> reviewKey(std::optional<std::string_view> question = std::nullopt) {
    // The note is not cleared here but by act() at the next key, so it stays for as long as the
    // review waits.
    const std::string message = note_.empty() ? statusText(review_, target_) : note_;
    drawReview(screen_, review_, files_, message, question);
    return nextKey();
  }

  std::optional<Key> nextKey() {
    renderer_.present(screen_);
    Result<Key> key = keys_.nextKey(true);
    // Ctrl+C may come as an ordinary key of code 3 or as a failed read; both end the review. An
    // extended key of code 3 is a scan code and passes through.
    if (key && !(!key->extended && key->code == kCtrlC)) return *key;
    // Exhausted input counts as leaving, status 0. For the other causes the key source is asked
    // whether termination was requested, which tells a signal from a break.
    if (!key && key.error() == FailureKind::InputExhausted) ending_ = ReviewEnding::left;
    else ending_ = keys_.terminationRequested() ? ReviewEnding::terminated : ReviewEnding::broken;
    return std::nullopt;
  }

  // Y or N to a question in the key row's place (Esc is N); nothing once
  // the review must end.
  std::optional<bool> ask(std::string_view question) {
    // Any other key, Enter included, beeps and the question is drawn again, so that a stray key
    // never answers it.
    for (;;) {
      std::optional<Key> key = reviewKey(question);
      if (!key) return std::nullopt;
      if (!key->extended && (key->code == 'Y' || key->code == 'y')) return true;
      if (!key->extended && (key->code == 'N' || key->code == 'n' || key->code == kEsc)) return false;
      renderer_.beep();
    }
  }

  Typed typeLine(std::string_view prompt, std::string& text) {
    text.clear();
    for (;;) {
      const std::string shown = std::string(prompt) + text;
      std::optional<Key> key = reviewKey(shown);
      if (!key) return Typed::ended;
      // An extended key carries a scan code, which would otherwise be added to the text as if it
      // were a letter.
      if (key->extended) {
        renderer_.beep();
        continue;
      }
      if (key->code == kEnter) return Typed::entered;
      if (key->code == kEsc) return Typed::givenUp;
      // Terminals differ in which of the two codes their erase key sends, so both erase. On an
      // empty line they do nothing, without a beep.
      if (key->code == kBackspace || key->code == kDelete) {
        if (!text.empty()) text.pop_back();
      } else if (key->code >= ' ' && text.size() < kLongestEntry) {
        text += static_cast<char>(key->code);
      } else {
        renderer_.beep();
      }
    }
  }

  std::optional<ReviewEnding> write() {
    Result<bool> exists = target_.exists();
    // Not knowing whether a plan is there is handled as a failed write: it is said on the screen
    // and nothing is written over unasked.
    if (!exists) return wrote(fail(exists.error()));
    if (*exists) {
      const std::optional<bool> over = ask(target_.shownName + " IS THERE ALREADY. WRITE OVER IT? (Y/N) ");
      if (!over) return ending_;
      // N goes back to the review with its decisions kept; the plan text has not been made yet.
      if (!*over) return std::nullopt;
    }
    return wrote(target_.write(review_.planText()));
  }

  std::optional<ReviewEnding> wrote(const Result<void>& written) {
    if (written) return ReviewEnding::written;
    // Said on the screen; the review goes on so that nothing decided is lost.
    const std::string why = "CANNOT WRITE " + target_.shownName + ": " +
                            std::string(failureMessage(written.error())) + ". HIT ANY KEY ";
    if (!reviewKey(why)) return ending_;
    return std::nullopt;
  }

  std::optional<ReviewEnding> leave() {
    // The question comes only when the review has changed and some group stands accepted.
    // Rejections alone are dropped without asking.
    if (!review_.changed() || review_.count(Decision::accepted) == 0) return ReviewEnding::left;
    const std::optional<bool> sure = ask("LEAVE WITHOUT WRITING THE PLAN? (Y/N) ");
    if (!sure) return ending_;
    return *sure ? std::optional(ReviewEnding::left) : std::nullopt;
  }

  // Pages until Esc; `other` is the second way of showing it, its key
  // named by the pages shown.
  std::optional<ReviewEnding> page(Pages pages, std::optional<Pages> other = std::nullopt) {
    std::size_t top = 0;
    for (;;) {
      drawPages(screen_, pages, top);
      std::optional<Key> key = nextKey();
      if (!key) return ending_;
      // Paging is tried first, so a key that pagedTop() takes never reaches the tests for leaving
      // or for the other view.
      if (std::optional<std::size_t> to = pagedTop(pages, top, *key)) {
        top = *to;
      } else if (!key->extended && (key->code == kEsc || key->code == 'q' || key->code == 'Q')) {
        return std::nullopt;
      } else if (other && !key->extended && pages.otherView != 0 &&
                 (key->code | 0x20U) == (static_cast<unsigned>(pages.otherView) | 0x20U)) {
        // Setting bit 0x20 folds the case of ASCII letters: D (0x44) and d (0x64) both give 0x64.
        // The swap keeps the view left behind in `other`, so its own key, if it names one, leads
        // back. The top is reset because the two views may differ in length.
        std::swap(pages, *other);
        top = 0;
      } else {
        renderer_.beep();
      }
    }
  }

  std::optional<ReviewEnding> help() {
    clearScreen(screen_);
    for (std::size_t i = 0; i < std::size(kHelp); ++i) put(screen_, 1 + static_cast<int>(i), 1, kHelp[i]);
    put(screen_, Screen::kRows, 1, "HIT ANY KEY TO GO BACK TO THE REVIEW");
    screen_.cursorRow = Screen::kRows;
    // The prompt is 36 characters long, so column 37 is the one just after it.
    screen_.cursorColumn = 37;
    if (!nextKey()) return ending_;
    return std::nullopt;
  }

  // Members are numbered within their group, files by their entry in the whole index; whatever is
  // asked of `files_` must go through this step.
  [[nodiscard]] std::size_t entryAt(std::size_t member) const { return review_.group().suggested.members[member]; }

  std::optional<ReviewEnding> view() {
    const std::size_t entry = entryAt(review_.cursor());
    // whole() reads the file anew with all its lines. The facts the review screen draws from hold
    // only a few first lines and would cut the page short.
    const MemberFiles::Facts facts = files_.whole(entry);
    return page(filePages({files_.entry(entry), facts}));
  }

  // The member at the pointer beside the base (or, at the base, beside the
  // first other member).
  std::optional<ReviewEnding> compare() {
    const std::size_t base = review_.group().base;
    // With the base at 0 and the pointer on it, member 1 is taken; with both at 2, member 0. With
    // the pointer at 3 and the base at 0, it is 3. The group needs two members for this to hold.
    const std::size_t other = review_.cursor() != base ? review_.cursor() : base == 0 ? 1 : 0;
    const MemberFiles::Facts baseFacts = files_.whole(entryAt(base));
    const MemberFiles::Facts otherFacts = files_.whole(entryAt(other));
    const MemberFile left{files_.entry(entryAt(base)), baseFacts};
    const MemberFile right{files_.entry(entryAt(other)), otherFacts};
    return page(sideBySide(left, right), linesLacking(left, right));
  }

  std::optional<ReviewEnding> goToGroup() {
    std::string typed;
    const Typed how =
        typeLine("GO TO GROUP (1 TO " + std::to_string(review_.groupCount()) + "): ", typed);
    if (how == Typed::ended) return ending_;
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), number);
    if (how == Typed::givenUp || typed.empty()) return std::nullopt;
    // The entry must be a number to its last character: "12x" stops early and a number too large
    // gives an error. Zero is refused before the subtraction, which would wrap round. Groups are
    // shown from 1 but counted from 0.
    if (error != std::errc() || end != typed.data() + typed.size() || number == 0 ||
        !review_.goToGroup(number - 1))
      note_ = "THERE IS NO GROUP " + typed + ": THE GROUPS ARE 1 TO " + std::to_string(review_.groupCount());
    return std::nullopt;
  }

  std::optional<ReviewEnding> find() {
    std::string typed;
    const Typed how = typeLine("FIND A LEDGER NUMBER OR TEXT (EMPTY: AGAIN): ", typed);
    if (how == Typed::ended) return ending_;
    if (how == Typed::givenUp) return std::nullopt;
    // An entry of blanks counts as empty and takes the last one; before the first search that is
    // empty too, and nothing happens.
    if (typed.find_first_not_of(' ') == std::string::npos) typed = lastFind_;
    if (typed.empty()) return std::nullopt;
    // Kept even if the search finds nothing, and with its blanks. It always holds some other
    // character, so the trimming below has a first and a last one to find.
    lastFind_ = typed;
    const std::size_t first = typed.find_first_not_of(' ');
    // For "  12 " the first is at 2 and the last at 3, so 3 + 1 - 2 gives the two characters "12".
    const std::string text = typed.substr(first, typed.find_last_not_of(' ') + 1 - first);
    if (!review_.find(normaliseLedgerNumber(text), text)) note_ = "NO OTHER GROUP HOLDS " + upperCaseLetters(text);
    return std::nullopt;
  }

  bool showNextTier() {
    // All, then SURE only, then CHECK THESE only, then all again; a tier
    // with no group is passed over.
    const std::optional<Tier> now = review_.shownTier();
    // showOnly() returning false moves on to the next choice. From CHECK THESE, or from SURE when
    // there is nothing to check, the last line shows all groups again.
    if (!now) return review_.showOnly(Tier::sure) || review_.showOnly(Tier::check);
    if (*now == Tier::sure && review_.showOnly(Tier::check)) return true;
    return review_.showOnly(std::nullopt);
  }

  bool accept() {
    if (review_.accept()) return true;
    if (suggest::membersIn(review_.group()) < 2) note_ = kOnlyTheBase;
    // act() has emptied the note before this, so a note here means the refusal was explained and
    // no beep is due. A refusal for another reason returns false and beeps.
    return !note_.empty();
  }

  bool actOnScan(std::uint8_t code) {
    switch (code) {
      // Here and in actOnCharacter() the result says whether the key did something; act() turns
      // false into a beep.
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
      case scan::kHome:
        return review_.first();
      case scan::kEnd:
        return review_.last();
      default:
        return false;
    }
  }

  bool actOnCharacter(std::uint8_t code) {
    // Digits reach the first nine members only: 1 is member 0, 9 is member 8. Later ones are
    // reached with the pointer and the space bar.
    if (code >= '1' && code <= '9') return review_.toggle(static_cast<std::size_t>(code - '1'));
    switch (code) {
      case kEnter:
      case 'Y':
      case 'y':
        return accept();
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
      case 'T':
      case 't':
        return showNextTier();
      default:
        return false;
    }
  }

  // The keys that show another screen or ask for a line; nothing when `key`
  // is none of them.
  std::optional<std::optional<ReviewEnding>> actOnScreenKey(Key key) {
    // The two layers of the result differ: a bare nullopt here means the key is not one of these
    // and act() tries the others, while an empty result from help() or write() is wrapped, and
    // means the key was dealt with and the review goes on.
    if (key.extended) {
      if (key.code == scan::kF1) return help();
      return std::nullopt;
    }
    switch (key.code) {
      case 'W':
      case 'w':
        return write();
      case kEsc:
      case 'Q':
      case 'q':
        return leave();
      case '?':
        return help();
      default:
        break;
    }
    // The keys below work on a current group or search among the groups. With none they fall
    // through to the beep in act().
    if (review_.groupCount() == 0) return std::nullopt;
    switch (key.code) {
      case 'V':
      case 'v':
        return view();
      case 'C':
      case 'c':
        return compare();
      case 'G':
      case 'g':
        return goToGroup();
      case '/':
        return find();
      default:
        return std::nullopt;
    }
  }

  std::optional<ReviewEnding> act(Key key) {
    // Cleared before the key is acted on, so that a note lasts for one key and an action can leave
    // a new one.
    note_.clear();
    if (std::optional<std::optional<ReviewEnding>> done = actOnScreenKey(key)) return *done;
    const bool done = review_.groupCount() > 0 && (key.extended ? actOnScan(key.code) : actOnCharacter(key.code));
    if (!done) renderer_.beep();
    return std::nullopt;
  }

  // The references are not owned; what they name must outlive the loop, which runReview() keeps
  // within its own call.
  Review& review_;
  MemberFiles& files_;
  KeySource& keys_;
  Renderer& renderer_;
  const PlanTarget& target_;
  Screen screen_;
  std::string note_;      // said once on row 24 in place of the counts
  std::string lastFind_;  // what / found last
  // Read only after nextKey() has returned nothing, which sets it each time.
  ReviewEnding ending_ = ReviewEnding::left;
};

}  // namespace

ReviewEnding runReview(Review& review, MemberFiles& files, KeySource& keys, Renderer& renderer,
                       const PlanTarget& target) {
  return ReviewKeys(review, files, keys, renderer, target).run();
}

}  // namespace palverin
