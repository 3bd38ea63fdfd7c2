// The passes read back from the journal's records: each record goes to the
// pass its number names, wherever it stands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journal/pass_log.h"

namespace palverin {
namespace {

// Only the number differs between passes; the other fields are fillers that summary does not look
// at.
JournalRecord pass(std::uint32_t number) {
  PassEntry entry;
  entry.number = number;
  entry.date = "2027-01-04";
  entry.base = "00123";
  entry.duplicates = {"00456"};
  return passRecord(entry);
}

// The first argument names the pass, the second the index record it blanked.
JournalRecord blank(std::uint32_t number, std::int32_t record) {
  return blankRecord(number, {record, "00456BAKER\r\n"});
}

// Each pass read: its number, its blanked records, and whether it ended.
std::string summary(const std::optional<PassHistory>& history) {
  // No history at all stands for a refused journal, unlike a history without passes, which gives
  // just "last" and its number.
  if (!history) return "refused";
  std::string text;
  for (const PassEntry& entry : history->passes) {
    text += std::to_string(entry.number) + ":";
    for (const Blanking& blanking : entry.blankings) text += std::to_string(blanking.record) + ",";
    text += entry.ended ? "ended " : "open ";
  }
  return text + "last " + std::to_string(history->lastNumber);
}

// In the second row blank(1, 5) comes after pass 3 has ended and still joins pass 1, giving
// "1:7,5,ended". A forget mark drops the earlier passes, so their records no longer fit, yet their
// numbers stay used: pass 2 may not begin again. Gaps are allowed, as from 2 to 4.
TEST(PassLog, EachRecordGoesToThePassItNames) {
  const struct {
    const char* what;
    std::vector<JournalRecord> records;
    std::string passes;
  } cases[] = {
      {"in order", {pass(1), blank(1, 7), markRecord("END", 1), pass(2), blank(2, 9)}, "1:7,ended 2:9,open last 2"},
      {"an earlier pass's records after a later one began",
       {pass(1), pass(3), blank(1, 7), blank(3, 8), markRecord("END", 3), blank(1, 5), markRecord("END", 1)},
       "1:7,5,ended 3:8,ended last 3"},
      {"a pass never begun", {pass(1), blank(2, 7)}, "refused"},
      {"a pass before the forget mark", {pass(1), pass(2), forgetRecord(), blank(1, 7)}, "refused"},
      {"passes after the forget mark", {pass(1), forgetRecord(), pass(2), blank(2, 7), pass(4)},
       "2:7,open 4:open last 4"},
      {"a pass number used again", {pass(2), forgetRecord(), pass(2)}, "refused"},
  };
  for (const auto& c : cases) EXPECT_EQ(summary(passesOf(c.records)), c.passes) << c.what;
}

}  // namespace
}  // namespace palverin
