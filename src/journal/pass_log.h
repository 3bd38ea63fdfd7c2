#pragma once
// What the journal says about each merge pass: the records a pass writes, and
// the passes read back from them.
//
//   PASS n date base existed length start tail index-existed index-length dup...
//   BLANK n record bytes            (the record's bytes before blanking)
//   KEEP n position number folder-file [written-name]   (a move planned: where the file will go)
//   MOVE n position number length checksum folder-file [written-name]
//   APPENDED n position length head-checksum checksum lines
//   END n          UNDO n          UNDONE n
//   FORGET         (--forget has begun: the passes before it are gone)
//
// Ledger numbers and bytes go as hex; lengths and positions in decimal.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal_file.h"

namespace palverin {

struct Blanking {
  std::int32_t record = 0;  // counted from 1
  std::string bytes;        // as the index held them: 47, or fewer for a fragment
};

struct Move {
  std::size_t position = 0;  // of the duplicate in the pass, from 1
  std::string number;
  std::uint64_t length = 0;
  std::uint64_t checksum = 0;
  std::string folderFile;  // its name in the folder
  // The data file's name as the host spelled it (led00456.dat), which the
  // undo gives back; empty (journals before version 3): the canonical name.
  std::string writtenName;
};

// Writing starts at the base's end-of-file mark, which may lie up to 128 bytes
// before its old end: the bytes from there to the old end (the head) can be
// overwritten by later duplicates, so they are summed whole each time; beyond
// the old end each duplicate's bytes are summed once.
struct Appended {
  std::size_t position = 0;
  std::uint64_t length = 0;        // the base's length once the duplicate's lines were in
  std::uint64_t headChecksum = 0;  // of the bytes from the start of writing to the old end
  std::uint64_t checksum = 0;      // of the bytes since the previous record (or the old end)
  std::uint64_t lines = 0;         // the lines this duplicate added
};

struct PassEntry {
  std::uint32_t number = 0;
  std::string date;
  std::string base;
  std::vector<std::string> duplicates;
  bool baseExisted = false;
  std::uint64_t baseLength = 0;
  std::uint64_t start = 0;  // where the pass began writing into the base
  std::string tail;         // the base's bytes from `start` to its old end
  bool indexExisted = false;
  std::uint64_t indexLength = 0;
  std::vector<Blanking> blankings;
  std::vector<Move> kept;   // the moves planned (KEEP): no length or checksum yet
  std::vector<Move> moves;  // the moves made (MOVE), with the file's length and checksum
  std::vector<Appended> appended;
  bool ended = false;
  bool undoStarted = false;
  bool undone = false;
};

// A pass withdrawn before it changed anything: nothing to list, count or undo.
[[nodiscard]] inline bool changedNothing(const PassEntry& pass) { return pass.undone && !pass.undoStarted; }

// What a pass moved into its base, as its APPENDED records say.
struct PassFigures {
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
};
[[nodiscard]] PassFigures figuresOf(const PassEntry& pass);

// A pass's time as the commands show it: ISO 8601, or the ISO date alone for
// a journal written before the time of day was kept (which holds MM-DD-YYYY).
[[nodiscard]] std::string shownTime(std::string_view recorded);

[[nodiscard]] JournalRecord passRecord(const PassEntry& pass);
[[nodiscard]] JournalRecord blankRecord(std::uint32_t pass, const Blanking& blanking);
[[nodiscard]] JournalRecord keepRecord(std::uint32_t pass, const Move& move);
[[nodiscard]] JournalRecord moveRecord(std::uint32_t pass, const Move& move);
[[nodiscard]] JournalRecord appendedRecord(std::uint32_t pass, const Appended& appended);
// END, UNDO or UNDONE.
[[nodiscard]] JournalRecord markRecord(std::string_view kind, std::uint32_t pass);

[[nodiscard]] JournalRecord forgetRecord();

struct PassHistory {
  std::vector<PassEntry> passes;  // oldest first, from the last FORGET on
  std::uint32_t lastNumber = 0;   // of the newest pass, forgotten or not
  bool forgetCutShort = false;    // a --forget began and did not finish
};

// The passes; nothing when a record cannot be read as one of the kinds above,
// or breaks their rules (a damaged or forged journal).
[[nodiscard]] std::optional<PassHistory> passesOf(const std::vector<JournalRecord>& records);

// The passes of a journal as read, or where and why it is not to be acted on:
// its format or a damaged line (readJournal's problem), or a record that
// breaks the rules.
[[nodiscard]] std::expected<PassHistory, JournalProblem> historyOf(const JournalContents& contents);

// What a command that would change or remove the journal says of one it will
// not touch: the line and the reason, what came of it (`outcome`), and what
// the operator can do about it.
[[nodiscard]] std::string journalRefusal(std::string_view journal, const JournalProblem& problem,
                                         std::string_view outcome = "nothing was changed");

}  // namespace palverin
