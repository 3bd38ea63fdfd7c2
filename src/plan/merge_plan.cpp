/*
 * Turns plan text into passes and finds what would stop them. parsePlan splits each line into
 * words and has PassPlan::of work out the pass; checkPlan then compares the normalised numbers
 * with the index and with the other lines, but quotes them as written. Problems are gathered over
 * the whole plan, not cut off at the first. plannableNumber puts one number through the same name
 * and value tests.
 */
#include "plan/merge_plan.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_set>

#include "files/dos_name.h"
#include "ledger/index_record.h"
#include "ledger/ledger_files.h"
#include "ledger/ledger_number.h"
#include "ledger/numeric_value.h"
#include "ledger/pass_plan.h"

namespace palverin {
namespace {

std::vector<std::string> wordsOf(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    // The carriage return counts as a blank, so a CR LF line end leaves nothing on the last word.
    at = line.find_first_not_of(" \t\r", at);
    // Looked at only where a word begins: "12 #x" gives the word "12", while "12#x" stays one
    // word.
    if (at == std::string_view::npos || line[at] == '#') break;
    const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
    words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

bool holdsBadCharacter(const std::string& number) {
  const Result<std::string> dataFile = ledgerDataFileName("", number);
  return !dataFile || !canonicalName(*dataFile);
}

// One number on its own: what the name rules and the index say of it.
std::optional<std::string> numberProblem(const std::string& typed, const std::string& number,
                                         const std::unordered_set<std::string_view>& numbers) {
  // Length goes first, so an overlong number is reported as such; only the first problem found is
  // returned.
  if (number.size() > kNumberColumns)
    return typed + " is longer than 5 characters: no index record has it";
  if (holdsBadCharacter(number))
    return typed + " holds a character a file name cannot hold";
  // The normalised form is shown only where it differs: "12" is reported as "12 (00012)".
  if (!numbers.contains(number))
    return typed + (typed == number ? "" : " (" + number + ")") + " is not a ledger number of the index";
  return std::nullopt;
}

// Takes the number as typed, since that is the text the duplicate entry would read.
std::optional<std::string> duplicateValueProblem(const std::string& typed) {
  const Result<double> value = numericValue(typed);
  if (!value) return typed + " is too large a number: the duplicate entry would fail";
  if (*value == 0) return typed + " reads as 0, which would end the list of duplicates";
  return std::nullopt;
}

}  // namespace

bool plannableNumber(std::string_view number) {
  // The usual number, five digits not all zero, without the full test.
  if (number.size() == kNumberColumns && std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; }))
    return number != "00000";
  const std::string text(number);
  // A blank would split the number in two and a leading "#" would hide it as a comment, so wordsOf
  // could not give it back whole.
  return text.size() <= kNumberColumns && text.find_first_of(" \t\r#") == std::string::npos &&
         !holdsBadCharacter(normaliseLedgerNumber(text)) && !duplicateValueProblem(text);
}

std::vector<PlanLine> parsePlan(std::string_view text, std::string_view prefix) {
  // Left in, the mark would become part of the first base.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<PlanLine> lines;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    // Counted before empty lines are skipped, so messages give the line's place in the file.
    ++lineNumber;
    std::vector<std::string> words = wordsOf(text.substr(0, end));
    // A last line without a newline has end equal to the size; end + 1 would then reach past the
    // text.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (words.empty()) continue;
    PlanLine line{lineNumber, std::move(words.front()), {}, {}};
    line.duplicates.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    line.pass = PassPlan::of(prefix, line.base, line.duplicates);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<PlanProblem> checkPlan(const std::vector<PlanLine>& lines,
                                   const std::vector<IndexEntry>& index) {
  std::unordered_set<std::string_view> numbers;
  for (const IndexEntry& entry : index) numbers.insert(entry.number);
  std::map<std::string, int> baseLine;       // normalised base -> its first line
  std::map<std::string, int> duplicateLine;  // normalised duplicate -> its line
  // Every base is gathered before any duplicate is checked, so a base on a later line is found
  // too. When lines share a base, the first one is kept.
  for (const PlanLine& line : lines) baseLine.try_emplace(line.pass.base, line.lineNumber);

  std::vector<PlanProblem> problems;
  for (const PlanLine& line : lines) {
    auto report = [&](std::string message) { problems.push_back({line.lineNumber, std::move(message)}); };
    if (auto problem = numberProblem(line.base, line.pass.base, numbers)) report(*problem);
    if (line.duplicates.size() > kMaxDuplicates)
      report(std::to_string(line.duplicates.size()) + " duplicates: a pass takes at most 19");
    const std::string& base = line.pass.base;
    for (std::size_t d = 0; d < line.duplicates.size(); ++d) {
      const std::string& typed = line.duplicates[d];
      // Paired by position: the pass must keep its duplicates in the order they were written.
      const std::string& number = line.pass.duplicates[d].number;
      if (auto problem = numberProblem(typed, number, numbers)) report(*problem);
      if (auto problem = duplicateValueProblem(typed)) report(*problem);
      // Stops here because baseLine holds this base as well, and going on would report the same
      // clash twice.
      if (number == base) {
        report(typed + " is this line's base");
        continue;
      }
      if (auto other = baseLine.find(number); other != baseLine.end())
        report(typed + " is the base of line " + std::to_string(other->second));
      auto [earlier, added] = duplicateLine.try_emplace(number, line.lineNumber);
      if (added) continue;
      if (earlier->second == line.lineNumber)
        report(typed + " stands twice in this line");
      else
        report(typed + " is already a duplicate in line " + std::to_string(earlier->second));
    }
  }
  return problems;
}

}  // namespace palverin
