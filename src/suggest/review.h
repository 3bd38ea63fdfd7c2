#pragma once
// The review of the suggestions, one group at a time: which groups are
// accepted, which members of each stay in it, which one is the base; and the
// plan that is written from it.

#include <cstddef>
#include <string>
#include <vector>

#include "ledger/index_entries.h"
#include "suggest/suggestions.h"

namespace palverin::suggest {

enum class Decision : unsigned char { open, accepted, rejected };

struct ReviewGroup {
  Group suggested;              // as the suggestions found it
  std::vector<bool> included;   // one a member: still in the group
  std::size_t base = 0;         // the member that is the base
  Decision decision = Decision::open;
};

// A line of an earlier review's plan: its ledger numbers (normalised, the
// base first) and the line as it stood.
struct EarlierLine {
  std::vector<std::string> numbers;
  std::string text;
  bool rejected = false;  // a "# rejected" comment line
};

class Review {
 public:
  Review(const std::vector<IndexEntry>& entries, std::vector<Group> groups);

  // Takes back the decisions of an earlier review: a group all of whose
  // numbers in a line are its members comes up decided as that line has it.
  // A line that fits no group is kept as it stands and written again; the
  // groups it shares numbers with come up rejected, as the line decides them.
  void resume(const std::vector<EarlierLine>& lines);

  [[nodiscard]] std::size_t groupCount() const { return groups_.size(); }
  [[nodiscard]] std::size_t current() const { return current_; }
  [[nodiscard]] const ReviewGroup& group() const { return groups_[current_]; }
  [[nodiscard]] const ReviewGroup& groupAt(std::size_t at) const { return groups_[at]; }
  [[nodiscard]] std::size_t cursor() const { return cursor_; }  // a member of the current group
  [[nodiscard]] std::size_t count(Decision decision) const;
  [[nodiscard]] bool changed() const { return changed_; }

  // Each false when the key does nothing here: the screen beeps.
  // Accepting needs a base and one other member; both decide and move on to
  // the next group not decided (or stay, when there is none).
  bool accept();
  bool reject();
  bool toggle(std::size_t member);  // out of the group, or back in; never the base
  bool makeBase(std::size_t member);  // an included member
  bool moveCursor(int by);
  bool previous();
  bool next();

  // The plan: the accepted groups in the --suggest format (under the title
  // of the tier they were suggested in, base first, the kept members after
  // it), the lines kept from the earlier plan, and the
  // rejected groups as comments that a later review reads back.
  [[nodiscard]] std::string planText() const;

 private:
  void goTo(std::size_t group);
  void advance();
  [[nodiscard]] const std::string& numberOf(const ReviewGroup& group, std::size_t member) const;

  const std::vector<IndexEntry>& entries_;
  std::vector<ReviewGroup> groups_;
  std::vector<std::string> keptLines_;
  std::size_t current_ = 0;
  std::size_t cursor_ = 0;
  bool changed_ = false;
};

// The start of a comment line that names a group the review rejected.
inline constexpr std::string_view kRejectedMark = "# rejected ";

}  // namespace palverin::suggest
