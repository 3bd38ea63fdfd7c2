#include "suggest/plan_writer.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "common/cp437.h"

namespace palverin::suggest {
namespace {

constexpr std::string_view kHeader =
    "# palverin merge plan: groups of ledger numbers whose index texts probably\n"
    "# name the same account, best groups first.\n"
    "#\n"
    "# How the groups were found: each text (columns 6 to 45) had its case, its\n"
    "# accented letters, its punctuation and its repeated blanks folded away;\n"
    "# then entries were grouped when they had the same words in any order (the\n"
    "# company forms CO, COMPANY, CORP, INC, LTD, LIMITED, PLC, &, AND, THE not\n"
    "# counted), the same letters with the blanks inside names left out, or a\n"
    "# word found once in the index (or far more rarely than its neighbour) one\n"
    "# or two letters from, or shortened from, a more common word, when that\n"
    "# reading alone finds another entry. Texts whose numbers or initials differ\n"
    "# never match; blanked entries are left out.\n"
    "#\n"
    "# How to use it: each line is one merge pass, the base ledger number (the\n"
    "# lowest, the oldest record) first, then its duplicates; \"#\" starts a\n"
    "# comment. Delete a line, or a number, that names another account; move a\n"
    "# number to another line if need be. Then run:  palverin --plan FILE\n"
    "# The whole plan is checked before anything is touched. A pass that was\n"
    "# wrong can be taken back with:  palverin --undo\n";

// By tier: the titles a review of the plan looks for.
constexpr std::string_view kTierTitles[] = {"# Sure", "# Check these"};

std::string_view trimmedRight(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

void writeLine(std::string& out, const std::vector<IndexEntry>& entries, std::size_t base,
               std::span<const std::size_t> duplicates) {
  out += entries[base].number;
  for (std::size_t d : duplicates) (out += ' ') += entries[d].number;
  // The comment is for a person reading the plan in an editor: UTF-8.
  out += "  # ";
  out += utf8Text(trimmedRight(entries[base].text));
  for (std::size_t d : duplicates) (out += " | ") += utf8Text(trimmedRight(entries[d].text));
  out += '\n';
}

}  // namespace

std::string writePlan(const std::vector<IndexEntry>& entries, const std::vector<Group>& groups) {
  std::string out(kHeader);
  bool first = true;
  Tier section{};
  for (const Group& group : groups) {
    if (first || group.tier != section) {
      out += '\n';
      out += kTierTitles[static_cast<std::size_t>(group.tier)];
      out += '\n';
      section = group.tier;
      first = false;
    }
    const std::span<const std::size_t> duplicates(group.members.begin() + 1, group.members.end());
    for (std::size_t from = 0; from < duplicates.size(); from += kDuplicatesPerLine)
      writeLine(out, entries, group.members[0],
                duplicates.subspan(from, std::min(kDuplicatesPerLine, duplicates.size() - from)));
  }
  return out;
}

}  // namespace palverin::suggest
