#pragma once
// The review of the suggestions, one group at a time: which groups are
// accepted, which members of each stay in it, which one is the base; and the
// plan that is written from it.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ledger/index_entries.h"
#include "plan/plan_text.h"
#include "suggest/suggestions.h"

namespace palverin::suggest {

enum class Decision : unsigned char { open, accepted, rejected };

struct ReviewGroup {
  Group suggested;              // as the suggestions found it
  std::vector<bool> included;   // one a member: still in the group
  std::size_t base = 0;         // the member that is the base
  Decision decision = Decision::open;
  // The earlier plan's lines that decided it, written again as they stood
  // until the group is changed in this review.
  std::vector<std::string> asWritten;
};

class Review {
 public:
  Review(const std::vector<IndexEntry>& entries, std::vector<Group> groups);

  // Takes back the decisions of an earlier review: a group all of whose
  // numbers in a line are its members comes up decided as that line has it
  // (a merge line needs two of them). Any other line is kept as it stands
  // and decides nothing; its header is kept too.
  void resume(const EarlierPlan& plan);

  [[nodiscard]] std::size_t groupCount() const { return groups_.size(); }
  [[nodiscard]] std::size_t current() const { return current_; }
  [[nodiscard]] const ReviewGroup& group() const { return groups_[current_]; }
  [[nodiscard]] const ReviewGroup& groupAt(std::size_t at) const { return groups_[at]; }
  [[nodiscard]] std::size_t cursor() const { return cursor_; }  // a member of the current group
  [[nodiscard]] std::size_t count(Decision decision) const;
  [[nodiscard]] bool changed() const { return changed_; }
  [[nodiscard]] std::size_t keptLines() const { return keptLines_.size(); }

  // What the current group rests on: the score of its weakest scored link
  // (nothing when its texts are all equal), each link's reason
  // ("14.2: GARRETT~GARRET slip"), and by column of a member's index text the
  // letters its links found differing.
  [[nodiscard]] std::optional<double> score() const;
  [[nodiscard]] std::vector<std::string> reasons() const;
  [[nodiscard]] std::vector<bool> differingColumns(std::size_t member) const;

  // Each false when the key does nothing here: the screen beeps.
  // Accepting needs a base and one other member; both decide and move on to
  // the next group not decided (or stay, when there is none).
  bool accept();
  bool reject();
  // Out of the group, or back in; never the base. An accepted group left
  // with its base alone merges nothing: it is not decided any more.
  bool toggle(std::size_t member);
  bool makeBase(std::size_t member);  // an included member
  bool moveCursor(int by);
  // Moving among the groups shown: all, or those of one tier.
  bool previous();
  bool next();
  bool first();
  bool last();
  // Any group, by its place (from 0); a group of another tier than the one
  // shown shows all tiers again.
  bool goToGroup(std::size_t group);
  // The next other group after the current one (round to the first) with a member
  // whose ledger number is `number` or whose text holds `text` (letters of
  // either case).
  bool find(std::string_view number, std::string_view text);
  bool showOnly(std::optional<Tier> tier);  // false when no group is of that tier
  [[nodiscard]] std::optional<Tier> shownTier() const { return shownTier_; }
  // The merge lines the plan holds: a group of more than 19 duplicates
  // takes several.
  [[nodiscard]] std::size_t mergeLines() const;

  // The plan: the earlier plan's header (or the --suggest one), the
  // accepted groups in the --suggest format (under the title of the tier
  // they were suggested in, base first, the kept members after it), the
  // lines kept from the earlier plan, and the rejected groups and those
  // changed but not decided as comments that a later review reads back.
  // Read back by resume(), it gives the same decisions and the same text.
  [[nodiscard]] std::string planText() const;

 private:
  void goTo(std::size_t group);
  void advance();
  [[nodiscard]] bool shown(std::size_t group) const {
    return !shownTier_ || groups_[group].suggested.tier == *shownTier_;
  }
  void take(const EarlierLine& line, ReviewGroup& group);
  ReviewGroup& changeCurrent();  // the current group, about to change: its lines as written no longer hold
  void writeComment(std::string& text, const ReviewGroup& group) const;
  void writeGroups(std::string& text, std::string_view title,
                   const std::function<bool(const ReviewGroup&)>& belongs) const;
  using GroupsByNumber = std::unordered_map<std::string_view, std::size_t>;
  [[nodiscard]] ReviewGroup* groupOf(const EarlierLine& line, const GroupsByNumber& byNumber);
  [[nodiscard]] const std::string& numberOf(const ReviewGroup& group, std::size_t member) const;

  const std::vector<IndexEntry>& entries_;
  std::vector<ReviewGroup> groups_;
  std::string byteOrderMark_;
  std::string header_;
  std::vector<std::string> keptLines_;
  std::size_t current_ = 0;
  std::size_t cursor_ = 0;
  bool changed_ = false;
  std::optional<Tier> shownTier_;
};

// The members still in the group, the base among them.
[[nodiscard]] std::size_t membersIn(const ReviewGroup& group);

// A line the review writes itself (a tier's title, a section's, what a group
// rests on): read back as layout, not as a line of the person's.
[[nodiscard]] bool isReviewTitle(std::string_view line);

}  // namespace palverin::suggest
