/*
 * Reduces each pass to the data files, index records and index length it touched, and compares
 * these to decide whether one pass rests on another. choosePass picks a position in the pass list,
 * and for a pass asked for by number it refuses when passesInTheWay finds later ones. The list
 * must run from oldest to newest, since position alone decides what counts as later.
 */
#include "journal/undo_choice.h"

#include <algorithm>
#include <set>

#include "common/text.h"
#include "files/dos_name.h"
#include "ledger/index_record.h"
#include "ledger/ledger_files.h"

namespace palverin {
namespace {

// A data file by its canonical name, so that two spellings of one file meet.
std::string dataFileKey(std::string_view prefix, std::string_view number) {
  Result<std::string> name = ledgerDataFileName(prefix, number);
  // A refused number is carried on as a failed DosName, so both kinds of refusal end at the
  // fallback key below.
  Result<DosName> canonical = name ? canonicalName(*name) : Result<DosName>(fail(name.error()));
  if (canonical) return canonical->text();
  std::string key = "#";  // not "#" + ...: g++ 12 warns falsely on it in Release
  key += upperCaseLetters(number);
  return key;
}

struct Touched {
  std::set<std::string> dataFiles;
  std::set<std::int32_t> records;
  bool indexLength = false;  // created the index, or completed its last record
};

Touched touchedBy(const PassEntry& pass, std::string_view prefix) {
  Touched touched;
  touched.dataFiles.insert(dataFileKey(prefix, pass.base));
  for (const std::string& duplicate : pass.duplicates) touched.dataFiles.insert(dataFileKey(prefix, duplicate));
  for (const Blanking& blanking : pass.blankings) {
    touched.records.insert(blanking.record);
    // Fewer than 47 bytes held means the record was a partial last one, so blanking it whole made
    // the index longer.
    if (blanking.bytes.size() < kIndexRecordLength) touched.indexLength = true;
  }
  if (!pass.indexExisted) touched.indexLength = true;
  return touched;
}

template <class Set>
bool meet(const Set& a, const Set& b) {
  return std::ranges::any_of(a, [&](const auto& item) { return b.contains(item); });
}

// "3, 2 and 1"
std::string passList(const std::vector<std::uint32_t>& numbers) {
  std::string list;
  // For {3, 2, 1} the separators are nothing, then ", ", then " and "; two numbers get only " and
  // ".
  for (std::size_t i = 0; i < numbers.size(); ++i)
    list += concat(i == 0 ? "" : i + 1 == numbers.size() ? " and " : ", ", numbers[i]);
  return list;
}

}  // namespace

std::string undoCommands(const std::vector<std::uint32_t>& numbers) {
  std::string commands;
  for (const std::uint32_t number : numbers)
    commands += concat(commands.empty() ? "" : ", then ", "palverin --undo ", number);
  return commands;
}

// Follows dependence through the chain: if pass 2 shares a file with pass 1, and pass 3 only with
// pass 2, undoing pass 1 gives {3, 2}. `at` must be a valid position, as it is not checked.
std::vector<std::uint32_t> passesInTheWay(const std::vector<PassEntry>& passes, std::size_t at,
                                          std::string_view prefix) {
  // A later pass depends on this one when it shares a file with it or with a
  // pass that depends on it: each must go before the one it depends on.
  std::vector<Touched> chain{touchedBy(passes[at], prefix)};
  std::vector<std::uint32_t> inTheWay;
  for (std::size_t later = at + 1; later < passes.size(); ++later) {
    if (passes[later].undone) continue;
    Touched theirs = touchedBy(passes[later], prefix);
    // A changed index length on either side is enough, even with no file or record in common.
    const bool depends = std::ranges::any_of(chain, [&](const Touched& earlier) {
      return meet(earlier.dataFiles, theirs.dataFiles) || meet(earlier.records, theirs.records) ||
             earlier.indexLength || theirs.indexLength;
    });
    if (!depends) continue;
    // The walk goes from oldest to newest, so inserting at the front leaves the newest first.
    inTheWay.insert(inTheWay.begin(), passes[later].number);
    chain.push_back(std::move(theirs));
  }
  return inTheWay;
}

std::expected<std::size_t, std::string> choosePass(const std::vector<PassEntry>& passes,
                                                   std::optional<std::uint32_t> number, std::string_view prefix) {
  if (!number) {
    // An undo cut short is finished first, wherever it stands.
    const auto begun = std::ranges::find_if(passes, [](const PassEntry& p) { return p.undoStarted && !p.undone; });
    if (begun != passes.end()) return static_cast<std::size_t>(begun - passes.begin());
    const auto newest = std::ranges::find_if(passes.rbegin(), passes.rend(), [](const PassEntry& p) { return !p.undone; });
    if (newest == passes.rend()) return std::unexpected("nothing left to undo");
    // Turns the reverse iterator into a forward position: of three passes with the last undone, 3
    // - 1 - 1 gives 1.
    return static_cast<std::size_t>(passes.rend() - newest - 1);
  }
  const auto found = std::ranges::find(passes, *number, &PassEntry::number);
  if (found == passes.end()) return std::unexpected(concat("there is no pass ", *number, " in the journal"));
  if (found->undone) return std::unexpected(concat("pass ", *number, " is undone already"));
  const auto at = static_cast<std::size_t>(found - passes.begin());
  const std::vector<std::uint32_t> inTheWay = passesInTheWay(passes, at, prefix);
  if (!inTheWay.empty()) {
    std::vector<std::uint32_t> order = inTheWay;
    // The pass asked for goes last, after all that depend on it.
    order.push_back(*number);
    return std::unexpected(concat("cannot undo pass ", *number, " alone: later pass",
                                  inTheWay.size() == 1 ? " " : "es ", passList(inTheWay),
                                  inTheWay.size() == 1 ? " depends" : " depend", " on its files; run ",
                                  undoCommands(order)));
  }
  return at;
}

}  // namespace palverin
