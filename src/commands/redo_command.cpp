#include "commands/redo_command.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <vector>

#include "common/text.h"
#include "commands/plan_summary.h"
#include "files/file_table.h"
#include "journal/journal_commands.h"
#include "journal/journal_names.h"
#include "journal/undo_choice.h"
#include "ledger/ledger_prefix.h"

namespace palverin {
namespace {

std::unexpected<CommandReport> refusal(std::string_view why) {
  return std::unexpected(CommandReport{1, "", concat("palverin: ", why, "\n")});
}

// What the later passes not undone took of `pass`: its base or its
// duplicates merged into another base, their index entries blanked. Run
// again, the pass would find them gone and record a merge of nothing. Empty
// when nothing was taken; else "pass 5 merged its duplicate 00132 into 00102;
// first run palverin --undo 5".
std::string takenSince(const PassEntry& pass, std::span<const PassEntry> later) {
  std::string clauses;
  std::vector<std::uint32_t> takers;
  for (const PassEntry& taker : later) {
    if (taker.undone) continue;
    auto took = [&](const std::string& number) {
      return std::ranges::find(taker.duplicates, number) != taker.duplicates.end();
    };
    std::vector<std::string> duplicates;
    std::ranges::copy_if(pass.duplicates, std::back_inserter(duplicates), took);
    const bool base = took(pass.base);
    if (!base && duplicates.empty()) continue;
    std::string what = base ? concat("its base ", pass.base) : "";
    if (!duplicates.empty()) {
      what += concat(base ? " and " : "", duplicates.size() == 1 ? "its duplicate " : "its duplicates ");
      for (std::size_t i = 0; i < duplicates.size(); ++i) what += concat(i == 0 ? "" : ", ", duplicates[i]);
    }
    clauses += concat(clauses.empty() ? "" : ", ", "pass ", taker.number, " merged ", what, " into ", taker.base);
    takers.insert(takers.begin(), taker.number);  // undone newest first
  }
  if (takers.empty()) return {};
  return concat(clauses, "; first run ", undoCommands(takers));
}

}  // namespace

std::expected<RedoLine, CommandReport> redoLine(HostFiles& host, std::uint32_t number) {
  FileTable files(host);
  const Result<std::string> prefix = readPrefixLeavingFiles(files);
  if (!prefix) return refusal(concat(kConfigurationFile, ": ", failureMessage(prefix.error())));
  const std::string journal = journalFileName(*prefix);
  if (std::optional<CommandReport> refused = journalRefused(host, *prefix)) return std::unexpected(std::move(*refused));
  const Result<std::vector<PassEntry>> passes = journalPasses(host, *prefix);
  if (!passes) return refusal(concat(journal, ": ", failureMessage(passes.error())));
  const auto pass = std::ranges::find(*passes, number, &PassEntry::number);
  if (pass == passes->end() || changedNothing(*pass))
    return refusal(concat("there is no pass ", number, " in the journal"));
  if (!pass->undone)
    return refusal(concat("pass ", number, " is not undone; only an undone pass can be run again"));
  // Run again twice, the second would find its duplicates merged already and
  // record a pass that moved nothing.
  const auto again = std::find_if(pass + 1, passes->end(), [&](const PassEntry& later) {
    return !later.undone && later.base == pass->base && later.duplicates == pass->duplicates;
  });
  if (again != passes->end())
    return refusal(concat("pass ", number, " was run again already, as pass ", again->number,
                          " (palverin --undo ", again->number, " takes that back)"));
  const std::string taken = takenSince(*pass, std::span(pass + 1, passes->end()));
  if (!taken.empty()) return refusal(concat("cannot run pass ", number, " again: since then, ", taken));
  std::string text = pass->base;
  for (const std::string& duplicate : pass->duplicates) text += concat(" ", duplicate);
  return RedoLine{concat(journal, " pass ", number), text + "\n"};
}

}  // namespace palverin
