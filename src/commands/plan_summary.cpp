/*
 * Words the report on a plan run from two sources. The outcomes belong to the plan's lines by
 * position, outcomes[i] to lines[i], and tell how far the run came; the journal's new passes give
 * the pass numbers, the amounts moved and whether the last pass ended. journalPasses fetches the
 * passes, and planRunSummary only makes text.
 */
#include "commands/plan_summary.h"

#include <algorithm>

#include "common/text.h"
#include "journal/file_probe.h"
#include "journal/journal_file.h"
#include "journal/journal_names.h"

namespace palverin {
namespace {

// `from` is an index into `lines`, while the text shows line numbers of the plan file: 3, 5 and 8
// from index 0 give "3, 5 and 8". The test for an empty list comes first so that a single line
// gets no " and ".
std::string lineList(const std::vector<PlanLine>& lines, std::size_t from) {
  std::string list;
  for (std::size_t i = from; i < lines.size(); ++i)
    list += (list.empty() ? "" : i + 1 == lines.size() ? " and " : ", ") + std::to_string(lines[i].lineNumber);
  return list;
}

}  // namespace

Result<std::vector<PassEntry>> journalPasses(HostFiles& host, std::string_view prefix) {
  PALVERIN_TRY_ASSIGN(const DosName name, nameOf(journalFileName(prefix)));
  PALVERIN_TRY_ASSIGN(const JournalContents contents, readJournal(host, name));
  auto passes = historyOf(contents);
  // The journal could be read but no history could be made from it; callers see that as a media
  // error.
  if (!passes) return fail(FailureKind::DiskMediaError);
  return std::move(passes->passes);
}

std::string planRunSummary(std::string_view planName, const std::vector<PlanLine>& lines,
                           const std::vector<PassOutcome>& outcomes, const std::vector<PassEntry>& added,
                           int status) {
  const std::string lead = "palverin: " + std::string(planName) + ": ";
  // A refused pass may leave a withdrawn entry that changed nothing: not a pass.
  std::vector<PassEntry> passes;
  // From here on front() and back() are taken as the oldest and newest pass, so the order of
  // `added` must be kept.
  for (const PassEntry& pass : added)
    if (!changedNothing(pass)) passes.push_back(pass);
  std::uint64_t moved = 0;
  std::uint64_t bytes = 0;
  for (const PassEntry& pass : passes) {
    const PassFigures figures = figuresOf(pass);
    moved += figures.lines;
    bytes += figures.bytes;
  }
  const auto complete =
      static_cast<std::size_t>(std::ranges::count_if(outcomes, [](const PassOutcome& o) { return !o.failure; }));
  std::string text = lead + std::to_string(complete) + " of " + plural(lines.size(), "line", "lines") + " done";
  if (!passes.empty())
    text += passes.size() == 1 ? " (pass " + std::to_string(passes.front().number) + ")"
                               : " (passes " + std::to_string(passes.front().number) + " to " +
                                     std::to_string(passes.back().number) + ")";
  text += ", " + plural(moved, "line", "lines") + " and " + plural(bytes, "byte", "bytes") + " moved\n";

  // A pass cut short by a failure has its outcome; one stopped by a break has none.
  std::size_t next = outcomes.size();
  // Finds the plan line of an unfinished last pass. With 5 lines and 2 outcomes, a failed last
  // outcome makes it index 1, and the lines not done start at index 2. Without such a failure a
  // break stopped the third line, index 2, which has no outcome; `next` then moves to 3 so that
  // this line is not also listed as not done.
  if (!passes.empty() && !passes.back().ended) {
    const bool failed = !outcomes.empty() && outcomes.back().failure && !outcomes.back().refused;
    const std::size_t line = failed ? outcomes.size() - 1 : outcomes.size();
    if (!failed) ++next;
    if (line < lines.size())
      text += lead + "line " + std::to_string(lines[line].lineNumber) + " (pass " +
              std::to_string(passes.back().number) + ") was cut short\n";
  }
  if (next < lines.size()) {
    const std::size_t left = lines.size() - next;
    // The status alone decides the wording: 0 is put down to a break, anything else to a failure.
    text += lead + (left == 1 ? "line " : "lines ") + lineList(lines, next) + " not done: " +
            (status == 0 ? "the run was ended by a break before " : "the run ended on a failure before ") +
            (left == 1 ? "it\n" : "them\n");
  }
  // `--to` names the pass before the first new one: after passes 4 to 6 the advice is `--undo --to
  // 3`.
  if (passes.size() == 1)
    text += lead + "to take it back: palverin --undo " + std::to_string(passes.front().number) + "\n";
  else if (!passes.empty())
    text += lead + "to take back one pass: palverin --undo N; all of them: palverin --undo --to " +
            std::to_string(passes.front().number - 1) + "\n";
  return text;
}

}  // namespace palverin
