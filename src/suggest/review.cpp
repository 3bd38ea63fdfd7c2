/*
 * Turns suggested groups into reviewed decisions and writes those out as plan text. The
 * constructor starts each group open with its members included, resume lays an earlier plan's
 * lines over them, and the key actions then edit the group at current_. Accepting or rejecting
 * moves on through advance, while planText reads the decisions without altering them. Member
 * positions are looked up in entries_, a reference, so the index must outlive the review.
 */
#include "suggest/review.h"

#include <algorithm>

#include "suggest/plan_writer.h"

namespace palverin::suggest {
namespace {

constexpr std::string_view kKeptTitle = "# Kept from the plan as it stood before this review:";
constexpr std::string_view kRejectedTitle = "# Rejected in the review (a review started again reads these):";

// The base counts too, so 2 means the base and one duplicate.
std::size_t includedCount(const ReviewGroup& group) {
  return static_cast<std::size_t>(std::ranges::count(group.included, true));
}

}  // namespace

Review::Review(const std::vector<IndexEntry>& entries, std::vector<Group> groups) : entries_(entries) {
  groups_.reserve(groups.size());
  for (Group& group : groups) {
    ReviewGroup& added = groups_.emplace_back();
    // Sized before the move below, which takes the member list away.
    added.included.assign(group.members.size(), true);
    added.suggested = std::move(group);
  }
}

const std::string& Review::numberOf(const ReviewGroup& group, std::size_t member) const {
  return entries_[group.suggested.members[member]].number;
}

// With groups 1 2 3 and 4 5, the line "3 1" accepts the first with 3 as base and 2 left out. The
// line "3 4" lies within neither group, so its text is kept and both groups are rejected.
void Review::resume(const std::vector<EarlierLine>& lines) {
  for (const EarlierLine& line : lines) {
    if (line.numbers.empty()) continue;
    ReviewGroup* fits = nullptr;
    std::vector<ReviewGroup*> touched;
    for (ReviewGroup& group : groups_) {
      std::size_t found = 0;
      for (std::size_t m = 0; m < group.suggested.members.size(); ++m)
        found += static_cast<std::size_t>(std::ranges::count(line.numbers, numberOf(group, m)));
      if (found == 0) continue;
      touched.push_back(&group);
      // Equal counts mean that the whole line lies inside this group; the group may have further
      // members.
      if (found == line.numbers.size()) fits = &group;
    }
    if (fits == nullptr || touched.size() > 1) {
      // An unmatched rejected line is not kept, but the groups it touches are still rejected
      // below.
      if (!line.rejected) keptLines_.push_back(line.text);
      for (ReviewGroup* group : touched) group->decision = Decision::rejected;
      continue;
    }
    ReviewGroup& group = *fits;
    if (line.rejected) {
      group.decision = Decision::rejected;
      continue;
    }
    // A group split over several lines (more than 19 duplicates) comes back
    // whole: each line adds its members.
    if (group.decision != Decision::accepted) group.included.assign(group.included.size(), false);
    // Set after the test above, so that a group's first line clears the inclusions and its next
    // line adds to them.
    group.decision = Decision::accepted;
    for (std::size_t m = 0; m < group.suggested.members.size(); ++m) {
      if (std::ranges::count(line.numbers, numberOf(group, m)) == 0) continue;
      group.included[m] = true;
      if (numberOf(group, m) == line.numbers.front()) group.base = m;
    }
  }
  const auto open = std::ranges::find(groups_, Decision::open, &ReviewGroup::decision);
  goTo(open == groups_.end() ? 0 : static_cast<std::size_t>(open - groups_.begin()));
}

std::size_t Review::count(Decision decision) const {
  return static_cast<std::size_t>(std::ranges::count(groups_, decision, &ReviewGroup::decision));
}

// Groups differ in size, so a cursor carried over could point past the last member.
void Review::goTo(std::size_t group) {
  current_ = group;
  cursor_ = 0;
}

void Review::advance() {
  if (groups_.empty()) return;
  // Wraps round and ends on the current group: from group 2 of 4 it tries 3, 0, 1, 2.
  for (std::size_t step = 1; step <= groups_.size(); ++step) {
    const std::size_t at = (current_ + step) % groups_.size();
    if (groups_[at].decision == Decision::open) {
      goTo(at);
      return;
    }
  }
}

bool Review::accept() {
  if (groups_.empty() || includedCount(groups_[current_]) < 2) return false;
  groups_[current_].decision = Decision::accepted;
  changed_ = true;
  advance();
  return true;
}

bool Review::reject() {
  if (groups_.empty()) return false;
  groups_[current_].decision = Decision::rejected;
  changed_ = true;
  advance();
  return true;
}

bool Review::toggle(std::size_t member) {
  if (groups_.empty()) return false;
  ReviewGroup& group = groups_[current_];
  // Refusing the base keeps it included, which includedCount and planText rely on.
  if (member >= group.included.size() || member == group.base) return false;
  group.included[member] = !group.included[member];
  cursor_ = member;
  changed_ = true;
  return true;
}

bool Review::makeBase(std::size_t member) {
  if (groups_.empty()) return false;
  ReviewGroup& group = groups_[current_];
  if (member >= group.included.size() || !group.included[member] || member == group.base) return false;
  group.base = member;
  cursor_ = member;
  changed_ = true;
  return true;
}

bool Review::moveCursor(int by) {
  if (groups_.empty()) return false;
  const auto members = static_cast<long>(groups_[current_].included.size());
  // Signed, so a step up from member 0 gives -1 and is refused instead of wrapping to a huge
  // position.
  const long to = static_cast<long>(cursor_) + by;
  if (to < 0 || to >= members) return false;
  cursor_ = static_cast<std::size_t>(to);
  return true;
}

bool Review::previous() {
  if (current_ == 0) return false;
  goTo(current_ - 1);
  return true;
}

bool Review::next() {
  // Adding to current_ rather than subtracting from the size keeps this right with no groups.
  if (current_ + 1 >= groups_.size()) return false;
  goTo(current_ + 1);
  return true;
}

std::string Review::planText() const {
  std::vector<Group> accepted;
  for (const ReviewGroup& group : groups_) {
    // A group trimmed to its base after it was accepted merges nothing.
    if (group.decision != Decision::accepted || includedCount(group) < 2) continue;
    // The copy keeps kind and tier; members are then rebuilt base first: 7 9 12 with base 9
    // becomes 9 7 12.
    Group& written = accepted.emplace_back(group.suggested);
    written.members = {group.suggested.members[group.base]};
    for (std::size_t m = 0; m < group.included.size(); ++m)
      if (group.included[m] && m != group.base) written.members.push_back(group.suggested.members[m]);
  }
  // Under the titles of their tiers as --suggest writes them: each title once.
  std::ranges::stable_sort(accepted, {}, &Group::tier);
  std::string text = writePlan(entries_, accepted);
  if (!keptLines_.empty()) {
    text += '\n';
    text += kKeptTitle;
    text += '\n';
    for (const std::string& line : keptLines_) text += line + '\n';
  }
  bool titled = false;
  for (const ReviewGroup& group : groups_) {
    if (group.decision != Decision::rejected) continue;
    if (!titled) text += "\n" + std::string(kRejectedTitle) + "\n";
    titled = true;
    text += kRejectedMark;
    // Members toggled out are named as well, so the comment line stands for the whole suggested
    // group.
    for (std::size_t m = 0; m < group.suggested.members.size(); ++m)
      text += (m == 0 ? "" : " ") + numberOf(group, m);
    text += '\n';
  }
  return text;
}

}  // namespace palverin::suggest
