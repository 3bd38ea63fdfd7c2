/*
 * Serves one plan's host path, both for reading it and for replacing it. Reading runs openPlan,
 * readPlan until it yields zero, then closePlan; writing runs createTemporary, writeTemporary,
 * then putTemporaryInPlace, so the old plan stays untouched while the new text is being written.
 * The two sequences share the path but hold separate descriptors. Destruction closes what is still
 * open and removes a temporary that was not put in place.
 */
#include "platform/plan_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/host_errors.h"
#include "platform/interrupted_calls.h"
#include "platform/terminal_output.h"

namespace palverin {
namespace {

// mkostemp creates its file as 0600; fchmod sets this mode exactly, since the umask does not apply
// to it.
constexpr mode_t kPlanMode = 0644;

std::unexpected<std::string> hostReason(int error) { return std::unexpected(std::string(std::strerror(error))); }
// Reads errno itself, so it must come before any call that could change it.
FailureKind failed(HostOperation operation) { return failureForErrno(operation, errno); }

class HostPlanPlace final : public PlanPlace {
 public:
  HostPlanPlace(std::string path, PlanUse use) : shownName_(path), path_(std::move(path)), use_(use) {
    // Only path_ changes: messages still show "-", while the temporary's template becomes
    // "./-.XXXXXX".
    if (use_ == PlanUse::review && path_ == "-") path_ = "./-";
  }
  HostPlanPlace(const HostPlanPlace&) = delete;
  HostPlanPlace& operator=(const HostPlanPlace&) = delete;
  ~HostPlanPlace() override {
    // Greater than, so that neither -1 (nothing open) nor standard input is closed.
    if (reading_ > STDIN_FILENO) ::close(reading_);
    dropTemporary();
  }

  [[nodiscard]] const std::string& shownName() const override { return shownName_; }

  PlanReading<std::optional<PlanOpened>> openPlan() override {
    if (use_ == PlanUse::run && path_ == "-") {
      reading_ = STDIN_FILENO;
      return PlanOpened{};
    }
    // Not blocked on a FIFO nobody writes: it is refused once it is seen.
    reading_ = retried([&] { return ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
    if (reading_ < 0 && errno == ENOENT && use_ == PlanUse::review) return std::nullopt;
    if (reading_ < 0) return hostReason(errno);
    struct stat status {};
    std::unexpected<std::string> refused = std::unexpected(std::string("not a regular file"));
    if (::fstat(reading_, &status) != 0)
      refused = hostReason(errno);
    else if (S_ISDIR(status.st_mode))
      refused = hostReason(EISDIR);
    else if (S_ISREG(status.st_mode))
      return PlanOpened{static_cast<std::uint64_t>(status.st_size)};
    // The reason is already copied, so a close that changes errno cannot spoil it.
    closePlan();
    return refused;
  }

  PlanReading<std::size_t> readPlan(std::span<char> into) override {
    ssize_t got = -1;
    do {
      got = ::read(reading_, into.data(), into.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) return hostReason(errno);
    return static_cast<std::size_t>(got);
  }

  void closePlan() override {
    if (reading_ > STDIN_FILENO) ::close(reading_);
    reading_ = -1;
  }

  Result<bool> planExists() override {
    struct stat status {};
    // lstat does not follow links, so a link whose target is missing counts as existing here,
    // though openPlan gets ENOENT for it.
    if (::lstat(path_.c_str(), &status) == 0) return true;
    if (errno == ENOENT) return false;
    return fail(failed(HostOperation::Status));
  }

  Result<void> createTemporary() override {
    temporary_ = path_ + ".XXXXXX";
    // Writes the chosen name over the X's in temporary_, which is cleared on failure so that
    // dropTemporary unlinks nothing.
    writing_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (writing_ < 0) {
      temporary_.clear();
      return fail(failed(HostOperation::OpenForWriting));
    }
    (void)::fchmod(writing_, kPlanMode);
    return {};
  }

  Result<void> writeTemporary(std::string_view text) override {
    if (!writeAll(writing_, text)) return fail(failed(HostOperation::Write));
    return {};
  }

  Result<void> putTemporaryInPlace() override {
    // The descriptor is given up before the call, so dropTemporary cannot close it again; after a
    // failure temporary_ still names the file to unlink.
    const StepError step = replaceWithTemporary(std::exchange(writing_, -1), temporary_, path_);
    if (step.error != 0) return fail(failureForErrno(step.operation, step.error));
    temporary_.clear();
    return {};
  }

  void dropTemporary() override {
    if (writing_ >= 0) ::close(std::exchange(writing_, -1));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
  }

 private:
  std::string shownName_;
  std::string path_;
  PlanUse use_;
  int reading_ = -1;
  int writing_ = -1;
  std::string temporary_;
};

}  // namespace

std::unique_ptr<PlanPlace> hostPlanPlace(const std::string& path, PlanUse use) {
  return std::make_unique<HostPlanPlace>(path, use);
}

}  // namespace palverin
