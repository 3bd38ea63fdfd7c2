/*
 * Builds a merge plan as one string: the fixed instructions, then the weights when the full
 * suggestions are given, then the groups under their tier titles. Each step appends to the string
 * it is handed, so the order of calls is the order of the text. Nothing here sorts: groups appear
 * as they come. Groups and links name entries by position, so the vector of entries must be the
 * one they were found in.
 */
#include "suggest/plan_writer.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "plan/plan_text.h"
#include "suggest/reasons.h"

namespace palverin::suggest {
namespace {

// Every line begins with "#", so the whole text reads as comment in the plan. The limits it quotes
// (column 45, eight times, 20 entries) are plain text, not taken from constants: a change to the
// matching rules has to be carried over here by hand.
constexpr std::string_view kHeader =
    "# palverin merge plan: groups of ledger numbers whose index texts probably\n"
    "# name the same account, best groups first.\n"
    "#\n"
    "# How the groups were found: each text (columns 6 to 45) had its case, its\n"
    "# accented letters, its punctuation, its repeated blanks and a scanner's 0\n"
    "# for O and 1 for I folded away. Entries with the same words in any order\n"
    "# (the company forms CO, COMPANY, CORP, INC, LTD, LIMITED, PLC, &, AND, THE\n"
    "# not counted) or the same letters with the blanks inside names left out\n"
    "# are sure. Then pairs of entries that share words were scored word by\n"
    "# word: a word counts by how it agrees with the other text (equal, one or\n"
    "# two letters slipped, misread or spelt as it sounds, shortened or a given\n"
    "# name's short form, an initial of a given name, cut at the 40th column,\n"
    "# split in two, or missing) and, when equal, by how rare it is in this\n"
    "# index; words in one text only (a street, a given name, a cross street, a\n"
    "# number) count for nothing either way. What each way of agreeing weighs\n"
    "# was estimated from the pairs themselves (below; none but a missing word\n"
    "# weighs less than nothing, and an equal word no less than a commoner\n"
    "# one). Texts never match when a word on each side agrees with nothing\n"
    "# (another given name, initial or number), when a given name of one agrees\n"
    "# with nothing while its initial stands for the other's, or when two names\n"
    "# a letter apart (or one the start of the other) are each in three entries\n"
    "# or more and neither in eight times as many as the other (MORRIS, NORRIS;\n"
    "# CLARK, CLARKE); no group holds two texts that never match. Names a letter\n"
    "# apart in their first letter, and texts with words in one text only, are\n"
    "# to be checked at most; a text of two words or more that the other holds\n"
    "# whole, with a word in 20 entries or fewer and no initial, is to be\n"
    "# checked whatever it scores. Blanked entries are left out.\n"
    "# Under each group, a comment for each pair that joined it: the two\n"
    "# numbers, the pair's score (or how its texts are the same) and the words\n"
    "# that did not agree exactly, e.g. GARRETT~GARRET slip, J=JOHN initial,\n"
    "# +4 MILL LANE missing (on one side only).\n"
    "#\n"
    "# How to use it: each line is one merge pass, the base ledger number (the\n"
    "# lowest, the oldest record) first, then its duplicates; \"#\" starts a\n"
    "# comment. Delete a line, or a number, that names another account; move a\n"
    "# number to another line if need be. Then run:  palverin --plan FILE\n"
    "# The whole plan is checked before anything is touched. A pass that was\n"
    "# wrong can be taken back with:  palverin --undo\n";

// The weights' names in the header, by Agreement.
constexpr std::string_view kAgreementNames[] = {
    "equal rare word", "equal uncommon word", "equal common word", "equal very common word", "equal number",
    "one slip",        "two slips",           "shortened",         "initial",               "cut at column 40",
    "split word",      "missing word",
};
// Catches a missing or extra name, but not two names swapped: the order has to follow Agreement,
// since names and weights are paired by index alone.
static_assert(std::size(kAgreementNames) == kAgreements);

// What the weights were estimated from, and what they came to.
void writeWeights(std::string& out, const Suggestions& found) {
  const MatchWeights& w = found.weights;
  // Reused for each piece below. snprintf cuts a piece at 319 characters without an error, so a
  // longer wording needs a larger buffer.
  char line[320];
  std::snprintf(line, sizeof line, "#\n# Candidate pairs scored: %zu (entries sharing words, no pair compared twice).\n",
                found.candidatePairs);
  out += line;
  // Fixed weights come from no rounds and have no match share, so only the estimated case prints
  // these; a share of 0.237 appears as 23.7 %.
  if (w.fixed)
    std::snprintf(line, sizeof line,
                  "# Weights: fixed, not estimated: %zu pairs are too few to learn from\n"
                  "# (below %zu pairs the weights are set beforehand).\n",
                  w.pairs, kLeastPairsToEstimate);
  else
    std::snprintf(line, sizeof line,
                  "# Weights: estimated from these %zu pairs without labels, by expectation\n"
                  "# maximisation in %d rounds; %.1f %% of the pairs taken for one account.\n",
                  w.pairs, w.rounds, 100 * w.matchShare);
  out += line;
  out += "# Bits each way of agreeing adds to a pair's score:";
  for (std::size_t k = 0; k < kAgreements; ++k) {
    // The separator goes before each name, so that none trails the last one: a new line at 0, 3, 6
    // and 9 puts the twelve weights in four rows of three. The full stop that ends the list opens
    // the next piece.
    const char* before = k == 0 ? "\n#   " : k % 3 == 0 ? ",\n#   " : ", ";
    // A string_view need not end in a null character, so the name is printed by its length; the
    // plus flag shows the sign of weights that count for a match too.
    std::snprintf(line, sizeof line, "%s%.*s %+.1f", before, static_cast<int>(kAgreementNames[k].size()),
                  kAgreementNames[k].data(), w.bits[k]);
    out += line;
  }
  // kCheckScore is passed twice: as the least score at which a short text may still be sure, and
  // as the bound for groups to be checked.
  std::snprintf(line, sizeof line,
                ".\n# Sure: a score of %.0f or more, or, for texts too short to reach it whose\n"
                "# words all agree equal, slipped or split, what the shorter of the two\n"
                "# scores against itself (%.0f at least); to be checked: %.0f or more.\n",
                kSureScore, kCheckScore, kCheckScore);
  out += line;
}

// By tier: the titles a review of the plan looks for.
constexpr std::string_view kTierTitles[] = {"# Sure", "# Check these"};

}  // namespace

// A link is written only if both its ends are still members of the group, so a group whose members
// were reduced gets no comment about an entry it does not list.
void writeLinks(std::string& out, const std::vector<IndexEntry>& entries, const Group& group) {
  auto isMember = [&](std::size_t p) { return std::ranges::find(group.members, p) != group.members.end(); };
  for (const Link& link : group.links) {
    if (!isMember(link.a) || !isMember(link.b)) continue;
    const std::string_view x = entries[link.a].number;
    const std::string_view y = entries[link.b].number;
    // The numbers are compared as text, which orders them by value when they are padded alike to
    // their five columns: 00345 and 00120 give 00120-00345, whichever end of the link came first.
    out += kLinkCommentStart;
    (((out += std::min(x, y)) += '-') += std::max(x, y)) += ' ';
    out += reasonText(link);  // folded words: ASCII
    out += '\n';
  }
}

namespace {

// A title is written whenever the tier differs from that of the group before, so groups of one
// tier have to stand together or its title is repeated. The flag is needed because the starting
// value of the section equals the first tier, whose title would otherwise be left out. No groups,
// no titles.
void writeGroups(std::string& out, const std::vector<IndexEntry>& entries, const std::vector<Group>& groups) {
  bool first = true;
  Tier section{};
  for (const Group& group : groups) {
    if (first || group.tier != section) {
      writeTitle(out, tierTitle(group.tier));
      section = group.tier;
      first = false;
    }
    writeGroupLines(out, entries, group);
  }
}

}  // namespace

std::string_view planHeader() { return kHeader; }

// The tier is used as an index without a check: a new tier needs its title in the table, at the
// place of its value.
std::string_view tierTitle(Tier tier) { return kTierTitles[static_cast<std::size_t>(tier)]; }

// Numbers and texts are filled side by side, in the order of the members, so that position i of
// both is the same entry.
void writeGroupLines(std::string& out, const std::vector<IndexEntry>& entries, const Group& group) {
  PlanGroup written;
  for (const std::size_t member : group.members) {
    written.numbers.push_back(entries[member].number);
    written.texts.push_back(entries[member].text);
  }
  writePasses(out, written);
  writeLinks(out, entries, group);
}

// Recognises what writeLinks writes: the comment start with a digit of the ledger number right
// behind it. The size is tested first, so a line that stops after the start is refused without
// reading past its end.
bool isLinkComment(std::string_view line) {
  return line.starts_with(kLinkCommentStart) && line.size() > kLinkCommentStart.size() &&
         line[kLinkCommentStart.size()] >= '0' && line[kLinkCommentStart.size()] <= '9';
}

// The weights stand between the instructions and the groups because the instructions refer to them
// as given below.
std::string writePlan(const std::vector<IndexEntry>& entries, const Suggestions& found) {
  std::string out(kHeader);
  writeWeights(out, found);
  writeGroups(out, entries, found.groups);
  return out;
}

// For groups that come without weights: the same plan, less the paragraph on how the pairs were
// scored.
std::string writePlan(const std::vector<IndexEntry>& entries, const std::vector<Group>& groups) {
  std::string out(kHeader);
  writeGroups(out, entries, groups);
  return out;
}


}  // namespace palverin::suggest
