#pragma once
// The merge plan's text beyond its numbers: the pieces it is written from
// (titles, one pass a line with the index texts after "#", lines kept as
// they stood, the review's marked comments) and the reading of an earlier
// plan that a review resumes from. The one place the plan's text is put
// together; merge_plan.h reads its numbers.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palverin {

// The starts of the comment lines that name a group the review rejected, or
// changed and left not decided (its base first, then the members still in it).
inline constexpr std::string_view kRejectedMark = "# rejected ";
inline constexpr std::string_view kNotDecidedMark = "# not decided ";

// Numbers to merge into the first, each with its index text (columns 6 to 45
// as read, in the code page).
struct PlanGroup {
  std::vector<std::string> numbers;  // the base first
  std::vector<std::string> texts;    // one a number
};

// An index text as a person reads it: the blanks that pad it left out, the
// code page as UTF-8.
[[nodiscard]] std::string shownIndexText(std::string_view text);

// An empty line, then the title line (a comment).
void writeTitle(std::string& out, std::string_view titleLine);
// One line a pass, "BASE DUP DUP  # TEXT | TEXT | TEXT", the texts in UTF-8
// (the plan is read in an editor); more duplicates than a pass takes make
// several lines with the same base; a base alone makes none.
void writePasses(std::string& out, const PlanGroup& group);
// A line as it stood.
void writeAsWritten(std::string& out, std::string_view line);
// A mark (kRejectedMark, kNotDecidedMark) and the numbers after it.
void writeMarked(std::string& out, std::string_view mark, std::span<const std::string> numbers);

// What a line of an earlier plan says of a group.
enum class LineKind : unsigned char {
  merge,       // base and duplicates: the group accepted with these members
  rejected,    // a "# rejected" comment
  notDecided,  // a "# not decided" comment: a group changed but not decided
  other,       // anything else a person wrote: kept as it stands
};

// A line of an earlier plan: its ledger numbers (normalised, the base
// first) and the line as it stood, a CR at its end included.
struct EarlierLine {
  std::vector<std::string> numbers;
  std::string text;
  LineKind kind = LineKind::other;
};

// An earlier plan as the review reads it back.
struct EarlierPlan {
  std::string byteOrderMark;       // kept in front of the plan when it had one
  std::string header;              // its leading comment lines, each with its line end
  std::vector<EarlierLine> lines;  // the rest; blank lines and the review's own titles left out
};

// Tells a title line the review writes (read back as layout, not as a line
// of the person's).
using IsTitleLine = bool (*)(std::string_view line);

// An earlier plan: its header, the lines that may decide a group (merge
// lines, "# rejected" and "# not decided" comments) and every other line the
// person wrote, each as it stood.
[[nodiscard]] EarlierPlan readEarlierPlan(std::string_view planText, IsTitleLine isTitle);

}  // namespace palverin
