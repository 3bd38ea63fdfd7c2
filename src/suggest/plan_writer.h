#pragma once
// The plan --suggest writes: how the groups were found, then the groups of
// each tier under its title, in the plan text that plan/plan_text.h writes.

#include <string>
#include <string_view>
#include <vector>

#include "ledger/index_entries.h"
#include "suggest/suggestions.h"

namespace palverin::suggest {

// The header comment (how the groups were found, from how many candidate
// pairs, with which weights), then the groups of each tier under its title ("# Sure",
// "# Check these"), one a line: "BASE DUP DUP  # TEXT | TEXT | TEXT".
[[nodiscard]] std::string writePlan(const std::vector<IndexEntry>& entries, const Suggestions& found);
// The same without the weights, for groups made by hand (tests).
[[nodiscard]] std::string writePlan(const std::vector<IndexEntry>& entries, const std::vector<Group>& groups);

// The pieces a review puts together itself: the header alone, a tier's
// title line ("# Sure"), and one group's lines.
[[nodiscard]] std::string_view planHeader();
[[nodiscard]] std::string_view tierTitle(Tier tier);
// A group's lines are followed by what it rests on: a comment a link,
// "#   00107-00130 14.2: GARRETT~GARRET slip", written afresh each time.
void writeGroupLines(std::string& out, const std::vector<IndexEntry>& entries, const Group& group);
// Those comments alone, for the links between two of the group's members.
void writeLinks(std::string& out, const std::vector<IndexEntry>& entries, const Group& group);
inline constexpr std::string_view kLinkCommentStart = "#   ";
[[nodiscard]] bool isLinkComment(std::string_view line);

}  // namespace palverin::suggest
