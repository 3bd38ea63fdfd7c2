/*
 * Keeps the state of a review (the groups with their decisions, the current group and the cursor
 * in it, the tier shown) and writes the plan from it. The constructor takes the suggested groups
 * with all members in; resume() may then lay an earlier plan's decisions over them, and the keys
 * change one group at a time through changeCurrent(). Lines read from an earlier plan stay with
 * their group and are written back word for word until that group changes. planText() puts it all
 * together, and isReviewTitle() recognises the layout lines so that they can be told from a
 * person's own.
 */
#include "suggest/review.h"

#include <algorithm>
#include <functional>

#include "ledger/pass_plan.h"
#include "plan/plan_text.h"
#include "suggest/plan_writer.h"
#include "suggest/reasons.h"

namespace palverin::suggest {
namespace {

// isReviewTitle() compares these titles whole, so a plan written with another wording would no
// longer have its titles recognised.
constexpr std::string_view kKeptTitle = "# Kept from the plan as it stood before this review:";
constexpr std::string_view kRejectedTitle = "# Rejected in the review (a review started again reads these):";
constexpr std::string_view kNotDecidedTitle =
    "# Changed in the review, not decided yet (a review started again reads these):";

}  // namespace

// The entries are held by reference and must outlive the review. `included` is sized before the
// group is moved from, since the move takes its members away.
Review::Review(const std::vector<IndexEntry>& entries, std::vector<Group> groups) : entries_(entries) {
  groups_.reserve(groups.size());
  for (Group& group : groups) {
    ReviewGroup& added = groups_.emplace_back();
    added.included.assign(group.members.size(), true);
    added.suggested = std::move(group);
  }
}

// `member` is a place within the group; the group's own list turns it into an index into the
// entries.
const std::string& Review::numberOf(const ReviewGroup& group, std::size_t member) const {
  return entries_[group.suggested.members[member]].number;
}

// The group a line speaks of, or null when the line is to be kept as it stands. The first number
// picks the group, and a single number from outside it refuses the whole line.
ReviewGroup* Review::groupOf(const EarlierLine& line, const GroupsByNumber& byNumber) {
  if (line.kind == LineKind::other || line.numbers.empty()) return nullptr;
  const auto first = byNumber.find(line.numbers.front());
  if (first == byNumber.end()) return nullptr;
  ReviewGroup& group = groups_[first->second];
  // Marks members rather than counting numbers, so a number given twice counts once and cannot
  // make a merge of two.
  std::vector<bool> named(group.suggested.members.size(), false);
  for (const std::string& number : line.numbers) {
    const auto at = std::ranges::find_if(group.suggested.members,
                                         [&](std::size_t entry) { return entries_[entry].number == number; });
    if (at == group.suggested.members.end()) return nullptr;
    named[static_cast<std::size_t>(at - group.suggested.members.begin())] = true;
  }
  // A merge line of one number merges nothing; it stays the person's.
  if (line.kind == LineKind::merge && std::ranges::count(named, true) < 2) return nullptr;
  return &group;
}

// Lays one line over its group. Lines come in the plan's order, so a rejected or undecided line
// replaces what earlier lines said, while merge lines in a row add up.
void Review::take(const EarlierLine& line, ReviewGroup& group) {
  auto memberNamed = [&](std::size_t m) { return std::ranges::count(line.numbers, numberOf(group, m)) > 0; };
  const std::size_t members = group.suggested.members.size();
  switch (line.kind) {
    case LineKind::merge:
      // A group split over several lines (more than 19 duplicates) comes
      // back whole: each line adds its members.
      if (group.decision != Decision::accepted) {
        // The first merge line clears the members, which all start as included; only those named
        // in the merge lines then come back.
        group.included.assign(members, false);
        group.asWritten.clear();
      }
      group.decision = Decision::accepted;
      for (std::size_t m = 0; m < members; ++m) {
        if (!memberNamed(m)) continue;
        group.included[m] = true;
        if (numberOf(group, m) == line.numbers.front()) group.base = m;
      }
      group.asWritten.push_back(line.text);
      return;
    case LineKind::rejected:
      group.decision = Decision::rejected;
      // A rejected line stands for the whole group, so earlier trimming and choice of base are
      // dropped.
      group.included.assign(members, true);
      group.base = 0;
      break;
    case LineKind::notDecided:
      group.decision = Decision::open;
      for (std::size_t m = 0; m < members; ++m) {
        group.included[m] = memberNamed(m);
        if (numberOf(group, m) == line.numbers.front()) group.base = m;
      }
      break;
    case LineKind::other:
      return;
  }
  // Reached by the rejected and undecided lines only; it replaces any lines kept before.
  group.asWritten = {line.text};
}

// Does not set changed_: taking decisions back is not a change by the person.
void Review::resume(const EarlierPlan& plan) {
  byteOrderMark_ = plan.byteOrderMark;
  header_ = plan.header;
  GroupsByNumber byNumber;
  // emplace keeps the first group for a number that comes up twice. The keys are views of the
  // entries' own strings.
  for (std::size_t g = 0; g < groups_.size(); ++g)
    for (const std::size_t entry : groups_[g].suggested.members) byNumber.emplace(entries_[entry].number, g);
  for (const EarlierLine& line : plan.lines) {
    if (ReviewGroup* group = groupOf(line, byNumber)) take(line, *group);
    else keptLines_.push_back(line.text);
  }
  // Starts at the first undecided group, or at the first group when all are decided.
  const auto open = std::ranges::find(groups_, Decision::open, &ReviewGroup::decision);
  goTo(open == groups_.end() ? 0 : static_cast<std::size_t>(open - groups_.begin()));
}

std::optional<double> Review::score() const {
  if (groups_.empty()) return std::nullopt;
  return weakestScore(group().suggested);
}

std::vector<std::string> Review::reasons() const {
  std::vector<std::string> out;
  if (groups_.empty()) return out;
  for (const Link& link : group().suggested.links) out.push_back(reasonText(link));
  return out;
}

std::vector<bool> Review::differingColumns(std::size_t member) const {
  if (groups_.empty()) return {};
  const Group& g = group().suggested;
  // The links know entries, not places in the group, so the entry index is passed. The qualifier
  // is needed because the method hides the free function of the same name.
  return suggest::differingColumns(entries_[g.members[member]].text, g, g.members[member]);
}

// Counts over all tiers, whichever one is shown.
std::size_t Review::count(Decision decision) const {
  return static_cast<std::size_t>(std::ranges::count(groups_, decision, &ReviewGroup::decision));
}

// Checks neither the range nor the tier shown; callers do. The cursor goes back to the first
// member because the old place may not exist in the new group.
void Review::goTo(std::size_t group) {
  current_ = group;
  cursor_ = 0;
}

void Review::advance() {
  if (groups_.empty()) return;
  // Goes round once and ends on the current group: from 3 of 5 it tries 4, 0, 1, 2, 3. With
  // nothing open in the tier shown, the position stays.
  for (std::size_t step = 1; step <= groups_.size(); ++step) {
    const std::size_t at = (current_ + step) % groups_.size();
    if (groups_[at].decision == Decision::open && shown(at)) {
      goTo(at);
      return;
    }
  }
}

// Needs at least one group. Clearing the old lines makes the plan write the group from its members
// and base again, so changes to a group must pass through here.
ReviewGroup& Review::changeCurrent() {
  ReviewGroup& group = groups_[current_];
  group.asWritten.clear();
  changed_ = true;
  return group;
}

bool Review::accept() {
  if (groups_.empty() || membersIn(groups_[current_]) < 2) return false;
  // Accepting again only moves on; the group keeps its earlier lines and changed_ is left alone.
  if (groups_[current_].decision != Decision::accepted) changeCurrent().decision = Decision::accepted;
  advance();
  return true;
}

bool Review::reject() {
  if (groups_.empty()) return false;
  // Members taken out stay out and the base stays, so accepting later in the same review brings
  // back the trimmed group.
  if (groups_[current_].decision != Decision::rejected) changeCurrent().decision = Decision::rejected;
  advance();
  return true;
}

bool Review::toggle(std::size_t member) {
  if (groups_.empty()) return false;
  if (member >= groups_[current_].included.size() || member == groups_[current_].base) return false;
  ReviewGroup& group = changeCurrent();
  group.included[member] = !group.included[member];
  // Taking the only other member out of an accepted pair leaves 1, and the group is open again. A
  // rejected group stays rejected.
  if (group.decision == Decision::accepted && membersIn(group) < 2) group.decision = Decision::open;
  cursor_ = member;
  return true;
}

bool Review::makeBase(std::size_t member) {
  if (groups_.empty()) return false;
  const ReviewGroup& shown = groups_[current_];
  if (member >= shown.included.size() || !shown.included[member] || member == shown.base) return false;
  changeCurrent().base = member;
  cursor_ = member;
  return true;
}

bool Review::moveCursor(int by) {
  if (groups_.empty()) return false;
  const auto members = static_cast<long>(groups_[current_].included.size());
  // Signed, so that a step up from the first member gives -1 and is refused instead of wrapping
  // round.
  const long to = static_cast<long>(cursor_) + by;
  if (to < 0 || to >= members) return false;
  cursor_ = static_cast<std::size_t>(to);
  return true;
}

bool Review::previous() {
  for (std::size_t at = current_; at-- > 0;)
    if (shown(at)) return goToGroup(at);
  return false;
}

bool Review::next() {
  for (std::size_t at = current_ + 1; at < groups_.size(); ++at)
    if (shown(at)) return goToGroup(at);
  return false;
}

bool Review::first() {
  // Looks only before the current group, so it returns false when that is already the first one
  // shown.
  for (std::size_t at = 0; at < current_; ++at)
    if (shown(at)) return goToGroup(at);
  return false;
}

bool Review::last() {
  // Counts down from the end and stops after the current group: with 5 groups and current 2 it
  // tries 4, then 3.
  for (std::size_t at = groups_.size(); at-- > current_ + 1;)
    if (shown(at)) return goToGroup(at);
  return false;
}

bool Review::goToGroup(std::size_t group) {
  if (group >= groups_.size()) return false;
  // The filter is dropped first, so the current group is one of those shown.
  if (!shown(group)) shownTier_.reset();
  goTo(group);
  return true;
}

bool Review::find(std::string_view number, std::string_view text) {
  // Folds ASCII letters only; other bytes, accented letters among them, must match exactly.
  auto upper = [](unsigned char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  };
  auto holds = [&](std::string_view in) {
    // An empty text would match everywhere, so it matches nothing and leaves the search to the
    // number.
    if (text.empty() || text.size() > in.size()) return false;
    for (std::size_t at = 0; at + text.size() <= in.size(); ++at)
      if (std::ranges::equal(in.substr(at, text.size()), text, {}, upper, upper)) return true;
    return false;
  };
  // Searches all tiers and leaves out the current group, so repeating a search moves on to the
  // next hit.
  for (std::size_t step = 1; step < groups_.size(); ++step) {
    const std::size_t at = (current_ + step) % groups_.size();
    for (const std::size_t entry : groups_[at].suggested.members)
      if (entries_[entry].number == number || holds(entries_[entry].text)) return goToGroup(at);
  }
  return false;
}

bool Review::showOnly(std::optional<Tier> tier) {
  const auto ofTier = [&](const ReviewGroup& group) { return !tier || group.suggested.tier == *tier; };
  // Also refuses when there are no groups at all, even for all tiers, so current_ is a valid place
  // below.
  if (std::ranges::none_of(groups_, ofTier)) return false;
  shownTier_ = tier;
  if (shown(current_)) return true;
  for (std::size_t step = 1; step < groups_.size(); ++step) {
    const std::size_t at = (current_ + step) % groups_.size();
    if (shown(at)) {
      goTo(at);
      break;
    }
  }
  return true;
}

std::size_t Review::mergeLines() const {
  std::size_t lines = 0;
  for (const ReviewGroup& group : groups_) {
    if (group.decision != Decision::accepted) continue;
    // The duplicates divided by the line limit, rounded up: at 19 a line, 21 members have 20
    // duplicates and give (20 + 18) / 19 = 2. Lines kept from the earlier plan count as they
    // stand.
    lines += group.asWritten.empty() ? (membersIn(group) - 1 + kMaxDuplicates - 1) / kMaxDuplicates
                                     : group.asWritten.size();
  }
  return lines;
}

// The numbers of a comment line: every member for a rejected group, the
// base and the members still in it for one not decided.
void Review::writeComment(std::string& text, const ReviewGroup& group) const {
  const bool rejected = group.decision == Decision::rejected;
  // The first number is read back as the base. A rejected group starts with member 0 whatever its
  // base, as take() sets it to 0 again.
  std::vector<std::string> numbers{rejected ? numberOf(group, 0) : numberOf(group, group.base)};
  for (std::size_t m = 0; m < group.included.size(); ++m)
    if (m != (rejected ? 0 : group.base) && (rejected || group.included[m])) numbers.push_back(numberOf(group, m));
  writeMarked(text, rejected ? kRejectedMark : kNotDecidedMark, numbers);
}

void Review::writeGroups(std::string& text, std::string_view title,
                         const std::function<bool(const ReviewGroup&)>& belongs) const {
  bool titled = false;
  for (const ReviewGroup& group : groups_) {
    if (!belongs(group)) continue;
    // The title waits for the first group that belongs, so a section without groups leaves none
    // behind.
    if (!titled) writeTitle(text, title);
    titled = true;
    // A copy with the base first and only the members still in; its links are left whole, as
    // writeLinks() picks those between the members that remain.
    Group written = group.suggested;
    written.members = {group.suggested.members[group.base]};
    for (std::size_t m = 0; m < group.included.size(); ++m)
      if (group.included[m] && m != group.base) written.members.push_back(group.suggested.members[m]);
    for (const std::string& line : group.asWritten) writeAsWritten(text, line);
    if (!group.asWritten.empty()) {
      // The kept lines do not hold the link comments, so these are written anew, for accepted
      // groups only.
      if (group.decision == Decision::accepted) writeLinks(text, entries_, written);
      continue;
    }
    if (group.decision != Decision::accepted) {
      writeComment(text, group);
      continue;
    }
    writeGroupLines(text, entries_, written);
  }
}

std::string Review::planText() const {
  std::string text = byteOrderMark_ + (header_.empty() ? std::string(planHeader()) : header_);
  // Under the titles of their tiers as --suggest writes them: each title once.
  for (const Tier tier : {Tier::sure, Tier::check})
    writeGroups(text, tierTitle(tier), [tier](const ReviewGroup& group) {
      return group.decision == Decision::accepted && group.suggested.tier == tier;
    });
  if (!keptLines_.empty()) writeTitle(text, kKeptTitle);
  for (const std::string& line : keptLines_) writeAsWritten(text, line);
  writeGroups(text, kRejectedTitle, [](const ReviewGroup& group) { return group.decision == Decision::rejected; });
  // An open group is written only if it carries an earlier line, another base or a member taken
  // out. One toggled out and in again, with no other change, looks untouched and is left out.
  writeGroups(text, kNotDecidedTitle, [](const ReviewGroup& group) {
    return group.decision == Decision::open &&
           (!group.asWritten.empty() || group.base != 0 || std::ranges::count(group.included, false) > 0);
  });
  return text;
}

bool isReviewTitle(std::string_view line) {
  // A plan with Windows line ends leaves a '\r' on the line, which would spoil the exact
  // comparison.
  if (line.ends_with('\r')) line.remove_suffix(1);
  // What a group rests on is written afresh with it, like the titles.
  return line == tierTitle(Tier::sure) || line == tierTitle(Tier::check) || line == kKeptTitle ||
         line == kRejectedTitle || line == kNotDecidedTitle || isLinkComment(line);
}

std::size_t membersIn(const ReviewGroup& group) {
  return static_cast<std::size_t>(std::ranges::count(group.included, true));
}

}  // namespace palverin::suggest
