/*
 * Turns groups of numbers into plan text and reads such text back, line by line, so that a review
 * can resume. The writers append to the caller's string, so the order of the calls is the order of
 * the plan. When reading, each line is first classified by its mark and by whether numbers can be
 * parsed from it; it then joins the header, is dropped as layout, or is kept with its kind and
 * numbers.
 */
#include "plan/plan_text.h"

#include <algorithm>

#include "common/cp437.h"
#include "ledger/pass_plan.h"
#include "plan/merge_plan.h"

namespace palverin {
namespace {

// Writes the base and the slice [from, to). Numbers and texts share one index, so the group needs
// a base and a text for each number written.
void writePass(std::string& out, const PlanGroup& group, std::size_t from, std::size_t to) {
  out += group.numbers[0];
  for (std::size_t d = from; d < to; ++d) (out += ' ') += group.numbers[d];
  out += "  # ";
  out += shownIndexText(group.texts[0]);
  for (std::size_t d = from; d < to; ++d) (out += " | ") += shownIndexText(group.texts[d]);
  out += '\n';
}

std::vector<std::string> numbersOf(const PlanLine& line) {
  std::vector<std::string> numbers{line.pass.base};
  for (const PlannedDuplicate& duplicate : line.pass.duplicates) numbers.push_back(duplicate.number);
  return numbers;
}

EarlierLine earlierLine(std::string_view text) {
  EarlierLine line{{}, std::string(text), LineKind::other};
  std::string_view numbers = text;
  if (text.starts_with(kRejectedMark)) {
    line.kind = LineKind::rejected;
    // The mark is cut off before parsing, so that parsePlan() sees the numbers and not a comment.
    numbers.remove_prefix(kRejectedMark.size());
  } else if (text.starts_with(kNotDecidedMark)) {
    line.kind = LineKind::notDecided;
    numbers.remove_prefix(kNotDecidedMark.size());
  }
  const std::vector<PlanLine> parsed = parsePlan(numbers);
  if (parsed.empty()) {
    // A mark with no numbers after it names no group, so the line is kept as plain text.
    line.kind = LineKind::other;
  } else {
    if (line.kind == LineKind::other) line.kind = LineKind::merge;
    line.numbers = numbersOf(parsed.front());
  }
  return line;
}

}  // namespace

std::string shownIndexText(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return utf8Text(last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1));
}

void writeTitle(std::string& out, std::string_view titleLine) { ((out += '\n') += titleLine) += '\n'; }

void writePasses(std::string& out, const PlanGroup& group) {
  // Starts at 1 because index 0 is the base. If kMaxDuplicates were 3, eight numbers would give
  // the slices 1-4, 4-7 and 7-8.
  for (std::size_t from = 1; from < group.numbers.size(); from += kMaxDuplicates)
    writePass(out, group, from, std::min(from + kMaxDuplicates, group.numbers.size()));
}

void writeAsWritten(std::string& out, std::string_view line) { (out += line) += '\n'; }

void writeMarked(std::string& out, std::string_view mark, std::span<const std::string> numbers) {
  out += mark;
  for (std::size_t n = 0; n < numbers.size(); ++n) (out += n == 0 ? "" : " ") += numbers[n];
  out += '\n';
}

EarlierPlan readEarlierPlan(std::string_view planText, IsTitleLine isTitle) {
  EarlierPlan plan;
  if (planText.starts_with(kByteOrderMark)) {
    plan.byteOrderMark = kByteOrderMark;
    planText.remove_prefix(kByteOrderMark.size());
  }
  // Once false it stays false: a comment below the first non-header line goes to plan.lines.
  bool inHeader = true;
  while (!planText.empty()) {
    const std::size_t end = std::min(planText.find('\n'), planText.size());
    const std::string_view text = planText.substr(0, end);
    // A last line without a line feed has end == size, so end + 1 is capped to keep
    // remove_prefix() in range.
    planText.remove_prefix(std::min(end + 1, planText.size()));
    EarlierLine line = earlierLine(text);
    // The header: the comment lines it starts with.
    inHeader = inHeader && text.starts_with('#') && line.kind == LineKind::other && !isTitle(text);
    if (inHeader) {
      (plan.header += text) += '\n';
      continue;
    }
    // Blank lines and the review's own titles are its layout, written afresh.
    if (line.kind == LineKind::other &&
        (text.find_first_not_of(" \t\r") == std::string_view::npos || isTitle(text)))
      continue;
    plan.lines.push_back(std::move(line));
  }
  return plan;
}

}  // namespace palverin
