/*
 * Turns merge passes into journal records and reads such records back into passes. Each record
 * builder lays out one kind of record; passesOf and historyOf hand records in journal order to
 * HistoryReader, which parses them through Fields and files each under the pass its first field
 * names. A PASS record therefore has to come before the other records of its pass. One record that
 * does not fit ends the read, and the caller gets no history rather than a partial one. Field
 * order is fixed in both the builder and the reader, so the two must change together.
 */
#include "journal/pass_log.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <utility>

#include "common/escaped_text.h"
#include "common/text.h"
#include "journal/checksum.h"
#include "files/dos_name.h"
#include "journal/journal_names.h"
#include "ledger/ledger_files.h"

namespace palverin {
namespace {

std::string decimal(std::uint64_t value) { return std::to_string(value); }

// The whole text must be the number: "12x" parses as 12 but fails the end test, while empty or
// out-of-range text fails through the error code. A refused text may still have changed `value`,
// as "12x" does.
template <class Number>
bool numberOf(std::string_view text, Number& value, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc{} && end == text.data() + text.size();
}

bool flagOf(std::string_view text, bool& value) {
  if (text != "0" && text != "1") return false;
  value = text == "1";
  return true;
}

// The fields of one record, read in order.
class Fields {
 public:
  explicit Fields(const JournalRecord& record) : fields_(record.fields) {}
  template <class Number>
  Fields& number(Number& value) {
    const std::string* field = take();
    // Once ok_ is false take() gives nullptr, so this assignment can't turn it true again. That
    // lets a chain run to its end and be judged once, by done() or rest().
    ok_ = field != nullptr && numberOf(*field, value);
    return *this;
  }
  Fields& sum(std::uint64_t& value) {
    const std::string* field = take();
    // The width is part of the format: a checksum with fewer than 16 digits would still parse, but
    // as a different value.
    ok_ = field != nullptr && field->size() == 16 && numberOf(*field, value, 16);
    return *this;
  }
  Fields& flag(bool& value) {
    const std::string* field = take();
    ok_ = field != nullptr && flagOf(*field, value);
    return *this;
  }
  Fields& hex(std::string& value) {
    const std::string* field = take();
    ok_ = field != nullptr && bytesOfHex(*field, value);
    return *this;
  }
  Fields& text(std::string& value) {
    const std::string* field = take();
    ok_ = field != nullptr;
    if (ok_) value = *field;
    return *this;
  }
  // A last field that older records do not have.
  Fields& optionalHex(std::string& value) {
    // Having no field left is no error: `value` keeps what it held and done() still succeeds. A
    // field that is present but is not hex fails the record.
    if (ok_ && next_ < fields_.size()) hex(value);
    return *this;
  }
  // Takes whatever fields remain, possibly none, so it ends a chain in place of done().
  [[nodiscard]] bool rest(std::vector<std::string>& hexTexts) {
    while (ok_ && next_ < fields_.size()) hex(hexTexts.emplace_back());
    return ok_;
  }
  // A surplus field fails the record just as a missing one does.
  [[nodiscard]] bool done() const { return ok_ && next_ == fields_.size(); }

 private:
  // The next field, or none once a field was wrong or all are taken.
  [[nodiscard]] const std::string* take() {
    if (!ok_ || next_ >= fields_.size()) return nullptr;
    return &fields_[next_++];
  }

  // A reference, not a copy: the record must outlive this reader.
  const std::vector<std::string>& fields_;
  std::size_t next_ = 0;
  bool ok_ = true;
};

// The name the undo gives a kept file back under may differ from the data
// file's canonical name in the case of its letters only.
bool spellsItsDataFile(const Move& move) {
  if (move.writtenName.empty()) return true;
  const Result<std::string> name = ledgerDataFileName("", move.number);
  // A number that gives no file name passes its error on as the canonical name, and the test below
  // then refuses the move.
  const Result<DosName> canonical = name ? canonicalName(*name) : Result<DosName>(fail(name.error()));
  const Result<DosName> written = canonicalName(move.writtenName);
  // Only a bare file name will do, because the undo joins it to the ledger directory's prefix
  // before renaming.
  return canonical && written && written->directories.empty() && !written->absolute &&
         move.writtenName.find_first_of(":\\/") == std::string::npos && *written == *canonical;
}

// A kept file's record must name the folder file the pass itself would have
// made for that duplicate: anything else could take a file from elsewhere
// into the ledger set, or put one elsewhere.
bool keptAsThePassKeepsIt(const PassEntry& pass, const Move& move) {
  // Tested before indexing, as positions count from 1: position 2 is duplicates[1], and 0 would
  // wrap round to a huge index.
  if (move.position < 1 || move.position > pass.duplicates.size()) return false;
  return pass.duplicates[move.position - 1] == move.number &&
         isFolderFileFor(move.folderFile, pass.number, move.position) && spellsItsDataFile(move);
}

// Reads the records in order, each pass found by its number through an index
// built as the PASS records come: one look-up a record, whatever the number
// of passes before it.
class HistoryReader {
 public:
  // Room for every pass of `records` at once: no pass moves as the others come.
  explicit HistoryReader(const std::vector<JournalRecord>& records) {
    const auto passes = static_cast<std::size_t>(
        std::ranges::count_if(records, [](const JournalRecord& record) { return record.kind == "PASS"; }));
    // The room still suffices after a FORGET, since clearing a vector keeps its capacity.
    history_.passes.reserve(passes);
    places_.reserve(passes);
  }
  [[nodiscard]] bool read(const JournalRecord& record);
  // Moves the history out, so it is the last call on a reader.
  [[nodiscard]] PassHistory taken() { return std::move(history_); }

 private:
  [[nodiscard]] PassEntry* passNumbered(const JournalRecord& record);
  [[nodiscard]] bool readPass(const JournalRecord& record);

  PassHistory history_;
  std::unordered_map<std::uint32_t, std::size_t> places_;  // a pass's number: its place in `passes`
};

// Gives nullptr for a missing or malformed number and for a pass not in the list, including one a
// FORGET dropped. The pointer goes into history_.passes, so it must not be kept past a FORGET.
PassEntry* HistoryReader::passNumbered(const JournalRecord& record) {
  std::uint32_t number = 0;
  if (record.fields.empty() || !numberOf(record.fields[0], number)) return nullptr;
  const auto found = places_.find(number);
  return found == places_.end() ? nullptr : &history_.passes[found->second];
}

bool HistoryReader::readPass(const JournalRecord& record) {
  PassEntry pass;
  if (!Fields(record)
           .number(pass.number)
           .text(pass.date)
           .hex(pass.base)
           .flag(pass.baseExisted)
           .number(pass.baseLength)
           .number(pass.start)
           .hex(pass.tail)
           .flag(pass.indexExisted)
           .number(pass.indexLength)
           .rest(pass.duplicates))
    return false;
  // Numbers must rise but may skip: 5 may follow 2, a second 5 is refused, and so is 0 because
  // lastNumber starts there.
  if (pass.number <= history_.lastNumber) return false;
  history_.lastNumber = pass.number;
  // The size before the push is the index the new pass is about to get, so this line has to come
  // first.
  places_.emplace(pass.number, history_.passes.size());
  history_.passes.push_back(std::move(pass));
  return true;
}

bool HistoryReader::read(const JournalRecord& record) {
  if (record.kind == "FORGET") {
    if (!record.fields.empty()) return false;
    // The list and its index are emptied together, or old numbers would lead to wrong places.
    // lastNumber stays: after passes 1 to 3 and a FORGET, the next PASS must be at least 4.
    history_.passes.clear();
    places_.clear();
    history_.forgetCutShort = true;
    return true;
  }
  if (record.kind == "PASS") return readPass(record);
  PassEntry* pass = passNumbered(record);
  if (pass == nullptr) return false;
  // The pass is already found; the chains below read its number again only to step past the first
  // field.
  std::uint32_t number = 0;
  if (record.kind == "BLANK") {
    // The entry is added before its fields are parsed. A failure leaves it half filled, which does
    // no harm as both callers then drop the whole history.
    Blanking& blanking = pass->blankings.emplace_back();
    return Fields(record).number(number).number(blanking.record).hex(blanking.bytes).done();
  }
  // Length and checksum stay 0 here, as a KEEP does not carry them.
  if (record.kind == "KEEP") {
    Move& move = pass->kept.emplace_back();
    return Fields(record)
               .number(number)
               .number(move.position)
               .hex(move.number)
               .text(move.folderFile)
               .optionalHex(move.writtenName)
               .done() &&
           keptAsThePassKeepsIt(*pass, move);
  }
  // Stored apart from the KEEP for the same file; the undo pairs the two by position.
  if (record.kind == "MOVE") {
    Move& move = pass->moves.emplace_back();
    return Fields(record)
               .number(number)
               .number(move.position)
               .hex(move.number)
               .number(move.length)
               .sum(move.checksum)
               .text(move.folderFile)
               .optionalHex(move.writtenName)
               .done() &&
           keptAsThePassKeepsIt(*pass, move);
  }
  if (record.kind == "APPENDED") {
    Appended& appended = pass->appended.emplace_back();
    return Fields(record)
        .number(number)
        .number(appended.position)
        .number(appended.length)
        .sum(appended.headChecksum)
        .sum(appended.checksum)
        .number(appended.lines)
        .done();
  }
  // A mark holds just the pass number, and repeating one changes nothing. An unknown kind ends up
  // here as nullptr and is refused.
  bool* mark = record.kind == "END"      ? &pass->ended
               : record.kind == "UNDO"   ? &pass->undoStarted
               : record.kind == "UNDONE" ? &pass->undone
                                         : nullptr;
  if (mark == nullptr || record.fields.size() != 1) return false;
  *mark = true;
  return true;
}

}  // namespace

std::string shownTime(std::string_view recorded) {
  // The size test guards the indexing. An ISO date is also 10 long but has a digit at index 2, so
  // it is returned unchanged.
  const bool dateOnly = recorded.size() == 10 && recorded[2] == '-' && recorded[5] == '-';
  if (!dateOnly) return std::string(recorded);
  // "03-14-2024" becomes "2024-03-14".
  return concat(recorded.substr(6, 4), "-", recorded.substr(0, 2), "-", recorded.substr(3, 2));
}

PassFigures figuresOf(const PassEntry& pass) {
  PassFigures figures;
  for (const Appended& appended : pass.appended) figures.lines += appended.lines;
  // Each APPENDED length is the base's whole length at that point, so only the last one counts: a
  // base of 1000 bytes with lengths 1180 and 1300 grew by 300. Without such records the growth is
  // 0.
  const std::uint64_t end = pass.appended.empty() ? pass.baseLength : pass.appended.back().length;
  figures.bytes = end - pass.baseLength;
  return figures;
}

JournalRecord passRecord(const PassEntry& pass) {
  JournalRecord record{"PASS",
                       {decimal(pass.number), pass.date, hexOf(pass.base), pass.baseExisted ? "1" : "0",
                        decimal(pass.baseLength), decimal(pass.start), hexOf(pass.tail),
                        pass.indexExisted ? "1" : "0", decimal(pass.indexLength)}};
  // The duplicates go last because their number varies and the reader takes all remaining fields
  // as duplicates.
  for (const std::string& duplicate : pass.duplicates) record.fields.push_back(hexOf(duplicate));
  return record;
}

JournalRecord blankRecord(std::uint32_t pass, const Blanking& blanking) {
  return {"BLANK",
          {decimal(pass), decimal(static_cast<std::uint64_t>(blanking.record)), hexOf(blanking.bytes)}};
}

JournalRecord keepRecord(std::uint32_t pass, const Move& move) {
  JournalRecord record{"KEEP", {decimal(pass), decimal(move.position), hexOf(move.number), move.folderFile}};
  // An empty name is left off rather than written as an empty field; optionalHex() then leaves it
  // empty on reading.
  if (!move.writtenName.empty()) record.fields.push_back(hexOf(move.writtenName));
  return record;
}

JournalRecord moveRecord(std::uint32_t pass, const Move& move) {
  JournalRecord record{"MOVE",
                       {decimal(pass), decimal(move.position), hexOf(move.number), decimal(move.length),
                        hexOf64(move.checksum), move.folderFile}};
  if (!move.writtenName.empty()) record.fields.push_back(hexOf(move.writtenName));
  return record;
}

JournalRecord appendedRecord(std::uint32_t pass, const Appended& appended) {
  return {"APPENDED",
          {decimal(pass), decimal(appended.position), decimal(appended.length),
           hexOf64(appended.headChecksum), hexOf64(appended.checksum), decimal(appended.lines)}};
}

// The kind is not checked here, but a journal holding any kind other than the three marks in this
// one-field form is refused as a whole when read.
JournalRecord markRecord(std::string_view kind, std::uint32_t pass) {
  return {std::string(kind), {decimal(pass)}};
}

JournalRecord forgetRecord() { return {"FORGET", {}}; }

std::optional<PassHistory> passesOf(const std::vector<JournalRecord>& records) {
  HistoryReader reader(records);
  for (const JournalRecord& record : records)
    if (!reader.read(record)) return std::nullopt;
  return reader.taken();
}

std::expected<PassHistory, JournalProblem> historyOf(const JournalContents& contents) {
  // A problem found while reading the file goes first, and its records are then not looked at.
  if (contents.problem) return std::unexpected(*contents.problem);
  HistoryReader reader(contents.records);
  for (std::size_t i = 0; i < contents.records.size(); ++i) {
    if (reader.read(contents.records[i])) continue;
    // `lines` runs parallel to `records`, so the same index gives the line to report. The final
    // false is `later`, which makes journalRefusal advise starting a new journal.
    return std::unexpected(JournalProblem{
        contents.lines[i], concat("damaged: a record (", escapedBytes(contents.records[i].kind), ") that does not fit the records before it"),
        false});
  }
  return reader.taken();
}

std::string journalRefusal(std::string_view journal, const JournalProblem& problem, std::string_view outcome) {
  const std::string advice =
      problem.later ? concat("use the palverin that wrote it, or move ", journal, " aside by hand")
                    : concat("move ", journal, " aside by hand (rename it) to start a new journal");
  // Gives two lines, each ended by a newline: first the place, the reason and the outcome, then
  // the advice.
  return concat("palverin: ", journal, ":", problem.line, ": ", problem.reason, "; ", outcome, "\n",
                "palverin: ", advice, "; the passes it records cannot be undone without it\n");
}

}  // namespace palverin
