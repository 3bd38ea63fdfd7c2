#include "commands/review_command.h"

#include "common/escaped_text.h"
#include "ledger/ledger_files.h"
#include "ledger/ledger_prefix.h"
#include "plan/merge_plan.h"

namespace palverin {
namespace {

constexpr std::string_view kTemporaryPlanFile = "LEDGER.PL$";

// Reads to the end, or until it holds more than `limit` bytes.
Result<std::string> readWhole(HostFiles& host, int handle, std::uint64_t limit) {
  std::string text;
  std::string block(65536, '\0');
  for (std::uint64_t at = 0;;) {
    PALVERIN_TRY_ASSIGN(const std::size_t got, host.readAt(handle, at, std::span(block)));
    if (got == 0) return text;
    text.append(block, 0, got);
    if (text.size() > limit) return text;
    at += got;
  }
}

std::unexpected<std::string> because(FailureKind kind) { return std::unexpected(std::string(failureMessage(kind))); }

PlanRead readLedgerPlan(HostFiles& host, const std::string& name, std::uint64_t limit) {
  const Result<DosName> dosName = canonicalName(name);
  if (!dosName) return because(dosName.error());
  const Result<EntryKind> kind = host.kindOf(*dosName);
  if (!kind) return because(kind.error());
  if (*kind == EntryKind::Missing) return std::optional<std::string>{};
  if (*kind == EntryKind::Other) return std::unexpected(std::string("not a regular file"));
  const Result<HostFile> file = host.open(*dosName, HostOpen::Read);
  if (!file) return because(file.error());
  Result<std::string> text = readWhole(host, file->handle, limit);
  (void)host.close(file->handle);
  if (!text) return because(text.error());
  if (text->size() > limit) return std::unexpected(std::string("too large for a plan"));
  return std::optional<std::string>{std::move(*text)};
}

Result<void> writeWhole(HostFiles& host, const DosName& name, const DosName& temporary, std::string_view text) {
  PALVERIN_TRY_ASSIGN(const HostFile file, host.open(temporary, HostOpen::WriteTruncate));
  Result<void> written = host.writeAt(file.handle, 0, text);
  if (written) written = host.sync(file.handle);
  const Result<void> closed = host.close(file.handle);
  if (written && !closed) written = closed;
  if (written) written = host.rename(temporary, name);
  if (!written) {
    (void)host.remove(temporary);
    return written;
  }
  return host.syncDirectoryOf(name);
}

}  // namespace

std::expected<ReviewInput, CommandReport> readReviewInput(FileTable& files) {
  auto cannotRead = [](FailureKind kind) {
    return CommandReport{1, "",
                         "palverin: the ledger index cannot be read: " + std::string(failureMessage(kind)) + "\n"};
  };
  ReviewInput input;
  Result<std::string> prefix = readPrefixLeavingFiles(files);
  if (!prefix) return std::unexpected(cannotRead(prefix.error()));
  input.prefix = std::move(*prefix);
  Result<std::vector<IndexEntry>> index = readIndexEntries(files, input.prefix);
  if (!index) return std::unexpected(cannotRead(index.error()));
  input.index = std::move(*index);
  input.groups = suggest::suggestGroups(input.index, plannableNumber);
  return input;
}

EarlierPlan earlierPlan(std::string_view planText) { return readEarlierPlan(planText, suggest::isReviewTitle); }

PlanTarget ledgerPlanTarget(HostFiles& host, std::string_view prefix) {
  const std::string name = fileNameFor(prefix, kReviewPlanFile);
  const std::string temporary = fileNameFor(prefix, kTemporaryPlanFile);
  return PlanTarget{
      .shownName = name,
      .exists = [&host, name]() -> Result<bool> {
        PALVERIN_TRY_ASSIGN(const DosName dosName, canonicalName(name));
        return host.exists(dosName);
      },
      .write = [&host, name, temporary](std::string_view text) -> Result<void> {
        PALVERIN_TRY_ASSIGN(const DosName dosName, canonicalName(name));
        PALVERIN_TRY_ASSIGN(const DosName temporaryName, canonicalName(temporary));
        return writeWhole(host, dosName, temporaryName, text);
      }};
}

PlanReader ledgerPlanReader(HostFiles& host, std::string_view prefix, std::uint64_t sizeLimit) {
  return [&host, name = fileNameFor(prefix, kReviewPlanFile), sizeLimit] {
    return readLedgerPlan(host, name, sizeLimit);
  };
}

CommandReport reviewEndReport(ReviewEnding ending, const suggest::Review& review, const PlanTarget& target) {
  const std::string counts = std::to_string(review.count(suggest::Decision::accepted)) + " accepted, " +
                             std::to_string(review.count(suggest::Decision::rejected)) + " rejected, " +
                             std::to_string(review.count(suggest::Decision::open)) + " not decided";
  switch (ending) {
    case ReviewEnding::written:
      return {0, "",
              "palverin: wrote the plan " + escapedBytes(target.shownName) + " (" + counts + ");" +
                  " see what it would do: palverin --plan FILE --dry-run\n"};
    case ReviewEnding::left:
      return {0, "", "palverin: left the review; nothing was written\n"};
    case ReviewEnding::broken:
      return {0, "", "palverin: the review was ended by a break; nothing was written\n"};
    case ReviewEnding::terminated:
      break;
  }
  return {1, "", "palverin: the review was ended by a signal; nothing was written\n"};
}

}  // namespace palverin
