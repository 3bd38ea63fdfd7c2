#include "commands/redo_command.h"

#include <algorithm>

#include "common/text.h"
#include "commands/plan_summary.h"
#include "files/file_table.h"
#include "journal/journal_commands.h"
#include "journal/journal_names.h"
#include "ledger/ledger_prefix.h"

namespace palverin {
namespace {

std::unexpected<CommandReport> refusal(std::string_view why) {
  return std::unexpected(CommandReport{1, "", concat("palverin: ", why, "\n")});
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
  std::string text = pass->base;
  for (const std::string& duplicate : pass->duplicates) text += concat(" ", duplicate);
  return RedoLine{concat(journal, " pass ", number), text + "\n"};
}

}  // namespace palverin
