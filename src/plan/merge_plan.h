#pragma once
// Merge plans (palverin --plan FILE): one merge pass a line, the base ledger
// number first, then its duplicates, separated by blanks; "#" at the start of
// a word begins a comment that runs to the end of the line.

#include <string>
#include <string_view>
#include <vector>

#include "ledger/index_entries.h"
#include "ledger/pass_plan.h"

namespace palverin {

// Editors that save UTF-8 may put it first; the plan's reading passes over it.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct PlanLine {
  int lineNumber = 0;  // counted from 1 in the file
  std::string base;
  std::vector<std::string> duplicates;  // as written
  // The pass as the run takes it: the numbers normalised, their data files
  // named under the prefix the plan was read with.
  PassPlan pass;
};

struct PlanProblem {
  int lineNumber = 0;
  std::string message;
};

// The lines that name numbers; empty and comment-only lines are left out.
[[nodiscard]] std::vector<PlanLine> parsePlan(std::string_view text, std::string_view prefix = "");

// Everything that would keep the plan from running as written, in line order:
// a number that normalises to no record of the index, or that holds a
// character a file name cannot; a duplicate whose numeric value would end or
// break the list; a duplicate in two lines, or that is another line's base,
// or the line's own base; more duplicates than one pass takes.
[[nodiscard]] std::vector<PlanProblem> checkPlan(const std::vector<PlanLine>& lines,
                                                 const std::vector<IndexEntry>& index);

// A number of the index that a plan can name in any place: no blank, no
// character a file name cannot hold, and a numeric value that neither ends
// nor breaks the list of duplicates.
[[nodiscard]] bool plannableNumber(std::string_view number);

}  // namespace palverin
