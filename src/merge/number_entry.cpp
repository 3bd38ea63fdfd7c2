/*
 * Sets up the entry screen and gathers one pass's numbers from the operator. showInstructionBlock
 * keeps the instructions above the text window; collectMergeRequest then prompts for a base and
 * for duplicates until an ending entry or the limit. Entries are kept as typed: their numeric
 * value serves only to recognise the end of the list.
 */
#include "merge/number_entry.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "ledger/numeric_value.h"
#include "ledger/pass_plan.h"

namespace palverin {
namespace {

constexpr std::array<std::string_view, 5> kInstructions = {
    "PLEASE LOOK OVER LISTING FOR DUPLICATES AND BE PREPARED TO IDENTIFY",
    "THE LEDGER NUMBER (PRECEEDING ZEROES NOT REQUIRED) THAT YOU WISH TO",
    "USE FOR THE STORAGE OF THE NUMBER, ALONG WITH ALL OF THE DUPLICATE",
    "LEDGER NUMBERS. WHEN YOU NO LONGER HAVE ANY DUPLICATES, SIMPLY HIT",
    "ENTER WHEN REQUESTED FOR NEXT DUPLICATE AND THE CONVERSION WILL BEGIN.",
};
constexpr std::size_t kRuleLength = 70;
// Five instructions and the rule take rows 1 to 6, so one more instruction line would move this to
// 8.
constexpr std::int16_t kWindowTop = 7;
constexpr std::int16_t kWindowBottom = 23;

constexpr std::string_view kBasePrompt =
    "ENTER LEDGER NUMBER TO STORE AS BASE (ENTER ONLY TO QUIT): ";
constexpr std::string_view kDuplicatePrompt =
    "ENTER NEXT LEDGER NUMBER TO COMBINE OR <ENTER> TO STOP: ";

// An entry that ends the list of duplicates: empty, or of value 0.
Result<bool> endsList(std::string_view entry) {
  if (entry.empty()) return true;
  // Judged by value, so "0" and "00000" both end the list; a failed reading fails the whole entry.
  PALVERIN_TRY_ASSIGN(const double value, numericValue(entry));
  return value == 0.0;
}

}  // namespace

Result<void> showInstructionBlock(Console& console) {
  console.clearWindow();
  for (std::string_view line : kInstructions) console.showLine(line);
  console.showLine(std::string(kRuleLength, '-'));
  return console.setTextWindow(kWindowTop, kWindowBottom);
}

Result<std::optional<MergeRequest>> collectMergeRequest(Console& console, StepTrail& steps) {
  PALVERIN_TRY(steps.enter(Step::P2BaseEntry));
  PALVERIN_TRY_ASSIGN(std::string base, console.promptLine(kBasePrompt));
  // Only an empty base quits: its value is not looked at, so "0" goes on to the duplicates.
  if (base.empty()) return std::optional<MergeRequest>{};

  MergeRequest request{.base = std::move(base), .duplicates = {}};
  while (request.duplicates.size() < kMaxDuplicates) {
    PALVERIN_TRY(steps.enter(Step::P3DuplicateEntry));
    PALVERIN_TRY_ASSIGN(std::string entry, console.promptLine(kDuplicatePrompt));
    PALVERIN_TRY_ASSIGN(const bool complete, endsList(entry));
    if (complete) break;
    request.duplicates.push_back(std::move(entry));
  }
  return std::optional<MergeRequest>{std::move(request)};
}

}  // namespace palverin
