#pragma once
// Which pass an undo takes back, and which later passes stand in its way.
//
// A pass can be taken back alone when no later pass that is not undone
// touched its files: its base's data file, its duplicates' data files, the
// index records it blanked, or LEDGER.NDX's length (created, or a last record
// completed). A later pass that did must be undone first.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journal/pass_log.h"

namespace palverin {

// The later passes, not undone, that share a file with `passes[at]` or with
// one of these, newest first: the order in which they can be undone.
[[nodiscard]] std::vector<std::uint32_t> passesInTheWay(const std::vector<PassEntry>& passes, std::size_t at,
                                                        std::string_view prefix);

// "palverin --undo 3, then palverin --undo 1": the commands that take the
// passes back one at a time, in the order given.
[[nodiscard]] std::string undoCommands(const std::vector<std::uint32_t>& numbers);

// The position in `passes` of the pass to take back: pass `number`, or with
// none, a pass whose undo was begun and not finished, else the newest one not
// undone. Otherwise the refusal, one line without "palverin: ".
[[nodiscard]] std::expected<std::size_t, std::string> choosePass(const std::vector<PassEntry>& passes,
                                                                 std::optional<std::uint32_t> number,
                                                                 std::string_view prefix);

}  // namespace palverin
