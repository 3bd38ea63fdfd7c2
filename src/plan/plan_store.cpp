/*
 * Reads and replaces a plan through the calls of PlanPlace, which keeps the size bound and the
 * order of steps apart from the host's file calls. readPlanText opens, reads piece by piece and
 * closes; replacePlanText makes a temporary, fills it and moves it into place, or drops it on a
 * failure. LedgerPlanPlace carries the handles and the read position from one call to the next, so
 * the calls must come in that order.
 */
#include "plan/plan_store.h"

#include <array>
#include <utility>

#include "ledger/ledger_files.h"

namespace palverin {
namespace {

constexpr std::string_view kTemporaryPlanFile = "LEDGER.PL$";
constexpr std::size_t kPiece = 64U * 1024U;
constexpr const char* kTooLarge = "too large for a plan";

std::unexpected<std::string> because(FailureKind kind) { return std::unexpected(std::string(failureMessage(kind))); }

bool isTemporaryPlanName(std::string_view name) { return name == kTemporaryPlanFile; }

// Reads to the end, or one piece past the bound.
PlanReading<std::string> readBounded(PlanPlace& place) {
  std::string text;
  std::array<char, kPiece> piece{};
  for (;;) {
    const PlanReading<std::size_t> got = place.readPlan(piece);
    if (!got) return std::unexpected(got.error());
    if (*got == 0) return text;
    text.append(piece.data(), *got);
    // A text of exactly 16 MiB is still taken. Counting the bytes received makes the bound hold
    // even when no length was known.
    if (text.size() > kPlanSizeLimit) return std::unexpected(std::string(kTooLarge));
  }
}

// Both names are worked out at construction but kept as results, so a refused name comes out as
// the failure of a later call.
class LedgerPlanPlace final : public PlanPlace {
 public:
  LedgerPlanPlace(HostFiles& host, std::string_view prefix)
      : host_(host),
        shownName_(fileNameFor(prefix, kReviewPlanFile)),
        name_(canonicalName(shownName_)),
        temporary_(canonicalName(fileNameFor(prefix, kTemporaryPlanFile))) {}

  [[nodiscard]] const std::string& shownName() const override { return shownName_; }

  PlanReading<std::optional<PlanOpened>> openPlan() override {
    if (!name_) return because(name_.error());
    const Result<EntryKind> kind = host_.kindOf(*name_);
    if (!kind) return because(kind.error());
    if (*kind == EntryKind::Missing) return std::nullopt;
    // Settled before the open, so an entry found to be a FIFO or device is refused unopened.
    if (*kind == EntryKind::Other) return std::unexpected(std::string("not a regular file"));
    const Result<HostFile> file = host_.open(*name_, HostOpen::Read);
    if (!file) return because(file.error());
    reading_ = file->handle;
    at_ = 0;
    // Gives no length, which leaves the bound to readBounded.
    return PlanOpened{};
  }

  PlanReading<std::size_t> readPlan(std::span<char> into) override {
    const Result<std::size_t> got = host_.readAt(reading_, at_, into);
    if (!got) return because(got.error());
    at_ += *got;
    return *got;
  }

  void closePlan() override { (void)host_.close(reading_); }

  Result<bool> planExists() override {
    PALVERIN_TRY_ASSIGN(const DosName& name, name_);
    return host_.exists(name);
  }

  Result<void> createTemporary() override {
    PALVERIN_TRY_ASSIGN(const DosName& temporary, temporary_);
    // Only tidying: a directory that cannot be looked through changes nothing.
    (void)host_.removeUnheldFiles(temporary, &isTemporaryPlanName);
    PALVERIN_TRY_ASSIGN(const HostFile file, host_.open(temporary, HostOpen::CreateNew));
    writing_ = file.handle;
    return {};
  }

  Result<void> writeTemporary(std::string_view text) override { return host_.writeAt(writing_, 0, text); }

  Result<void> putTemporaryInPlace() override {
    // Synced before the rename, so the plan's name never passes to bytes that may not be on the
    // disk.
    Result<void> done = host_.sync(writing_);
    // Closed even after a failed sync; the -1 left behind keeps dropTemporary from closing the
    // handle again.
    const Result<void> closed = host_.close(std::exchange(writing_, -1));
    if (done && !closed) done = closed;
    if (done) done = host_.rename(*temporary_, *name_);
    if (!done) return done;
    // Makes the rename itself last through a crash. A failure here comes when the new plan already
    // has its name.
    return host_.syncDirectoryOf(*name_);
  }

  void dropTemporary() override {
    if (writing_ >= 0) (void)host_.close(std::exchange(writing_, -1));
    (void)host_.remove(*temporary_);
  }

 private:
  HostFiles& host_;
  // Must stay declared before name_, whose initialiser reads it.
  std::string shownName_;
  Result<DosName> name_;
  Result<DosName> temporary_;
  int reading_ = -1;
  std::uint64_t at_ = 0;
  int writing_ = -1;
};

}  // namespace

PlanReading<std::optional<std::string>> readPlanText(PlanPlace& place) {
  const auto opened = place.openPlan();
  if (!opened) return std::unexpected(opened.error());
  if (!*opened) return std::nullopt;
  const std::optional<std::uint64_t> length = (*opened)->length;
  // Starts as the refusal, which stands unread when a known length is over the bound.
  PlanReading<std::string> text = std::unexpected(std::string(kTooLarge));
  if (!length || *length <= kPlanSizeLimit) text = readBounded(place);
  place.closePlan();
  if (!text) return std::unexpected(std::move(text.error()));
  return std::optional<std::string>{std::move(*text)};
}

Result<void> replacePlanText(PlanPlace& place, std::string_view text) {
  // A failure here returns without dropTemporary, which would remove a file this call did not
  // make.
  PALVERIN_TRY(place.createTemporary());
  Result<void> written = place.writeTemporary(text);
  if (written) written = place.putTemporaryInPlace();
  if (!written) place.dropTemporary();
  return written;
}

std::unique_ptr<PlanPlace> ledgerPlanPlace(HostFiles& host, std::string_view prefix) {
  return std::make_unique<LedgerPlanPlace>(host, prefix);
}

}  // namespace palverin
