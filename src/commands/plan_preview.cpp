/*
 * Works out the effect of a checked plan by reading the files and adding up, without running a
 * merge. previewPlan passes the plan's lines to one Preview object, whose lineText describes a
 * line and also moves the running lengths and totals on. The lines must therefore go through once
 * each and in plan order, with totalText last.
 */
#include "commands/plan_preview.h"

#include <map>
#include <optional>
#include <string>

#include "commands/plan_commands.h"
#include "common/text.h"
#include "files/dos_name.h"
#include "ledger/ledger_files.h"
#include "ledger/pass_plan.h"
#include "plan/plan_text.h"
#include "suggest/data_file_facts.h"

namespace palverin {
namespace {

// The base as the merge would find it: its length, and where writing would start.
struct BaseEnd {
  // `length` is what the report shows for the file as it stands; the projected length is counted
  // on from `start`, which need not be the same.
  std::uint64_t length = 0;
  std::uint64_t start = 0;
};

// Nothing when the base does not exist; one opening tells both.
Result<std::optional<BaseEnd>> baseEndOf(HostFiles& host, const std::string& name) {
  PALVERIN_TRY_ASSIGN(const DosName dosName, canonicalName(name));
  PALVERIN_TRY_ASSIGN(const bool exists, host.exists(dosName));
  if (!exists) return std::optional<BaseEnd>{};
  PALVERIN_TRY_ASSIGN(const HostFile file, host.open(dosName, HostOpen::Read));
  const Result<std::uint64_t> length = host.length(file.handle);
  // A failed length is carried over into `start`, so the one test after the close covers both
  // calls. The test waits until then because an earlier return would leave the handle open.
  const Result<std::uint64_t> start = length ? appendingStart(host, file.handle) : length;
  (void)host.close(file.handle);
  if (!start) return fail(start.error());
  return std::optional<BaseEnd>{BaseEnd{.length = *length, .start = *start}};
}

// `duplicates` also counts those passed over as the base's own file and those in `missing`;
// `lines` and `bytes` hold only what would be appended.
struct Totals {
  std::uint64_t passes = 0;
  std::uint64_t duplicates = 0;
  std::uint64_t missing = 0;
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
};

// Keeps references to the file table and the host, which must outlive it, but its own copies of
// the index texts.
class Preview {
 public:
  Preview(FileTable& files, HostFiles& host, const CheckedPlan& plan) : files_(files), host_(host) {
    // try_emplace leaves an existing key alone, so the first entry wins when a number occurs twice
    // in the index.
    for (const IndexEntry& entry : plan.index) texts_.try_emplace(entry.number, entry.text);
  }

  // The line's pass as the run would take it, and what its data files hold.
  Result<std::string> lineText(const PlanLine& line) {
    const PassPlan& pass = line.pass;
    const std::string& base = pass.base;
    PALVERIN_TRY_ASSIGN(const std::string& baseFile, pass.baseDataFile.name);
    std::string out = "line " + std::to_string(line.lineNumber) + ": base " + base + "  " + textOf(base) + "\n";
    std::uint64_t end = 0;
    // A base used by an earlier line goes on from its projected length, since the file on disk has
    // not grown. If it started at 100 bytes and the earlier line added 40, this line starts at
    // 140; reading the file again would lose the 40.
    if (const auto known = projected_.find(base); known != projected_.end()) {
      end = known->second;
      out += "  " + baseFile + ": " + plural(end, "byte", "bytes") + " after the lines above\n";
    } else {
      PALVERIN_TRY_ASSIGN(const std::optional<BaseEnd> found, baseEndOf(host_, baseFile));
      // A base that does not exist yet counts from 0.
      end = found ? found->start : 0;
      out += "  " + baseFile + ": " +
             (found ? plural(found->length, "byte", "bytes") : std::string("no such file; the pass creates it")) +
             "\n";
    }
    for (const PlannedDuplicate& duplicate : pass.duplicates) {
      const std::string& number = duplicate.number;
      PALVERIN_TRY_ASSIGN(const std::string& file, duplicate.dataFile.name);
      out += "  + " + number + "  " + textOf(number) + ": ";
      ++totals_.duplicates;
      // Asked before the file is read, as the base's own bytes would otherwise be added to its
      // projected length and to the totals.
      PALVERIN_TRY_ASSIGN(const bool baseItself, isBaseDataFile(files_, pass.baseDataFile, duplicate.dataFile));
      if (baseItself) {
        out += "the base's own data file, passed over\n";
        continue;
      }
      PALVERIN_TRY_ASSIGN(const std::optional<suggest::DataFileFacts> addition,
                          suggest::readDataFileFacts(files_, file));
      if (!addition) {
        ++totals_.missing;
        out += "no data file, nothing appended\n";
        continue;
      }
      out += plural(addition->lines, "line", "lines") + ", " + plural(addition->appended, "byte", "bytes") + "\n";
      totals_.lines += addition->lines;
      totals_.bytes += addition->appended;
      end += addition->appended;
    }
    // Stored only once the whole line has worked out. A failure further up can leave totals_
    // partly raised, which does no harm because previewPlan then stops without printing a total.
    projected_[base] = end;
    ++totals_.passes;
    out += "  " + baseFile + " would then hold " + plural(end, "byte", "bytes") + "\n";
    return out;
  }

  [[nodiscard]] std::string totalText() const {
    return "total: " + plural(totals_.passes, "pass", "passes") + ", " +
           plural(totals_.duplicates, "duplicate", "duplicates") + " (" + std::to_string(totals_.missing) +
           " without a data file), " + plural(totals_.lines, "line", "lines") + " and " +
           plural(totals_.bytes, "byte", "bytes") + " to append; nothing was changed\n";
  }

 private:
  // A number without an index entry gives an empty text, not a failure.
  [[nodiscard]] std::string textOf(const std::string& number) const {
    const auto found = texts_.find(number);
    return found == texts_.end() ? std::string() : shownIndexText(found->second);
  }

  FileTable& files_;
  // The base's length is read through host_, the duplicates' contents through files_.
  HostFiles& host_;
  std::map<std::string, std::string, std::less<>> texts_;  // number -> the text of its first entry
  std::map<std::string, std::uint64_t> projected_;          // base -> its length after the lines so far
  Totals totals_;
};

}  // namespace

// A plan that fails its check returns checkPlanFile's report unchanged. A read failure later on
// gives status 1 and keeps the text of the lines before it, with the failing plan line named in
// the error.
CommandReport previewPlan(FileTable& files, HostFiles& host, std::string_view planName, std::string_view planText) {
  auto plan = checkPlanFile(files, planName, planText);
  if (!plan) return plan.error();
  Preview preview(files, host, *plan);
  CommandReport report;
  for (const PlanLine& line : plan->lines) {
    Result<std::string> text = preview.lineText(line);
    if (!text)
      return {1, report.out,
              "palverin: " + std::string(planName) + ":" + std::to_string(line.lineNumber) +
                  ": cannot read the ledger files: " + std::string(failureMessage(text.error())) + "\n"};
    report.out += *text;
  }
  report.out += preview.totalText();
  return report;
}

}  // namespace palverin
