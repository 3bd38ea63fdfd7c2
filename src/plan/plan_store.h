#pragma once
// A plan file kept on disk: LEDGER.PLN in the ledger directory, or a file the
// operator names (palverin --plan FILE, --review FILE). Read whole up to a
// bound that no real plan comes near (a plan naming every record of a full
// index is about 200 KB), so that a FIFO or a device cannot feed it without
// end; written whole through a temporary beside it that no one else has, then
// a rename, so that a crash leaves the old plan or the new one, never half of
// one, and no file or link that stood there before is written through.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "files/host_files.h"

namespace palverin {

inline constexpr std::size_t kPlanSizeLimit = 16U * 1024U * 1024U;

// A plan's text, or why it cannot be had as a message gives it: the host's
// reason ("No such file or directory"), "not a regular file" for a FIFO or
// device, or "too large for a plan".
template <class T>
using PlanReading = std::expected<T, std::string>;

// A plan opened for reading.
struct PlanOpened {
  std::optional<std::uint64_t> length;  // when it is known before reading
};

// The calls the store makes on the one place a plan is kept.
class PlanPlace {
 public:
  virtual ~PlanPlace() = default;

  // The plan as messages name it.
  [[nodiscard]] virtual const std::string& shownName() const = 0;

  // Opens the plan for reading: nothing when there is none (where that is no
  // failure).
  [[nodiscard]] virtual PlanReading<std::optional<PlanOpened>> openPlan() = 0;
  // The next bytes of the plan opened; 0 at its end.
  [[nodiscard]] virtual PlanReading<std::size_t> readPlan(std::span<char> into) = 0;
  virtual void closePlan() = 0;

  [[nodiscard]] virtual Result<bool> planExists() = 0;
  // A file beside the plan made here and now under a name no entry had, never
  // through a link, that no one else has open.
  [[nodiscard]] virtual Result<void> createTemporary() = 0;
  [[nodiscard]] virtual Result<void> writeTemporary(std::string_view text) = 0;
  // The temporary synced, closed and renamed in the plan's place; its
  // directory synced.
  [[nodiscard]] virtual Result<void> putTemporaryInPlace() = 0;
  // The temporary closed and removed after a failure.
  virtual void dropTemporary() = 0;
};

// Nothing when there is no plan; otherwise its text, or why it cannot be had.
[[nodiscard]] PlanReading<std::optional<std::string>> readPlanText(PlanPlace& place);
// The whole plan in place of what was there.
[[nodiscard]] Result<void> replacePlanText(PlanPlace& place, std::string_view text);

// LEDGER.PLN under `prefix`, through the host's DOS names, written through
// LEDGER.PL$ made new (a stale one that no process holds is removed first).
[[nodiscard]] std::unique_ptr<PlanPlace> ledgerPlanPlace(HostFiles& host, std::string_view prefix);

}  // namespace palverin
