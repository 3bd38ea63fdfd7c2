#pragma once
// HostFiles that passes every call on to real host files, except the calls a
// test chooses to fail: the Nth call of an operation, or any call naming a
// given file (by name, or through a handle opened under that name), with a
// chosen failure kind. A failing write can first place some
// of its bytes, as a disk that fills up in the middle of a write does.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "files/forwarding_host_files.h"
#include "files/host_files.h"

namespace palverin::testing {

enum class HostCall {
  Open, ReadAt, WriteAt, Length, Truncate, Sync, Close, Identity,
  Exists, IdentityOf, IsLink, Remove, Rename, LockDirectory, CopyPermissions, RemoveUnheld,
  MoveFile, SyncDirectoryOf, MakeDirectory, ListDirectory, KindOf,
  Count,
};

class FailingHostFiles final : public ForwardingHostFiles {
 public:
  explicit FailingHostFiles(HostFiles& inner) : ForwardingHostFiles(inner), inner_(inner) {}

  struct Rule {
    HostCall call;
    FailureKind kind;
    int nth = 1;                   // the first matching call that fails (counted from 1)
    bool andLater = false;         // every matching call from the nth on fails
    std::optional<std::string> name;  // only calls naming this canonical name (text())
    std::size_t bytesPlaced = 0;   // WriteAt: bytes written before the failure
    int matched = 0;               // calls naming `name` seen so far
    std::optional<std::uint64_t> offset = std::nullopt;  // ReadAt, WriteAt: only calls at this offset
    bool afterTheCall = false;     // Open: the opening is made, and fails only then (a
                                   // file it created stays), as a failed sync after it does
    bool hangs = false;            // the call never returns: a process to be killed in it
  };

  // The nth call of `call` fails with `kind`.
  FailingHostFiles& failOn(HostCall call, FailureKind kind, int nth = 1, bool andLater = false) {
    rules_.push_back({call, kind, nth, andLater, std::nullopt, 0});
    return *this;
  }
  // Every call of `call` naming `canonicalText` (for example "C:LEDGER.NDX") fails.
  FailingHostFiles& failFor(HostCall call, std::string canonicalText, FailureKind kind) {
    rules_.push_back({call, kind, 1, true, std::move(canonicalText), 0});
    return *this;
  }
  // From the nth write on, the disk is full: the failing write places only
  // `bytesPlaced` of its bytes.
  FailingHostFiles& diskFullFrom(int nthWrite, std::size_t bytesPlaced = 0) {
    rules_.push_back({HostCall::WriteAt, FailureKind::DiskFull, nthWrite, true, std::nullopt, bytesPlaced});
    return *this;
  }
  // Every opening of `canonicalText` is made and then fails, as when the sync of
  // the directory right after a creation fails.
  FailingHostFiles& failAfterOpening(std::string canonicalText, FailureKind kind) {
    Rule rule{HostCall::Open, kind, 1, true, std::move(canonicalText), 0};
    rule.afterTheCall = true;
    return add(std::move(rule));
  }
  // The nth call of `call` never returns.
  FailingHostFiles& hangOn(HostCall call, int nth) {
    Rule rule{call, FailureKind::DeviceIoError, nth, false, std::nullopt, 0};
    rule.hangs = true;
    return add(std::move(rule));
  }
  FailingHostFiles& add(Rule rule) {
    rules_.push_back(std::move(rule));
    return *this;
  }
  // Runs `action` once, just before the nth call of `call` goes on: another
  // process changing the directory at that moment.
  FailingHostFiles& before(HostCall call, int nth, std::function<void()> action) {
    actions_.push_back({call, nth, std::move(action)});
    return *this;
  }
  void clear() {
    rules_.clear();
    actions_.clear();
  }

  [[nodiscard]] int calls(HostCall call) const { return counts_[static_cast<std::size_t>(call)]; }
  // How many bytes the reads of the file of that canonical name gave back.
  [[nodiscard]] std::uint64_t bytesRead(const std::string& canonicalText) const {
    const auto found = bytesRead_.find(canonicalText);
    return found == bytesRead_.end() ? 0 : found->second;
  }

  Result<HostFile> open(const DosName& name, HostOpen how) override {
    if (auto rule = check(HostCall::Open, name.text())) {
      if (!rule->afterTheCall) return fail(rule->kind);
      if (Result<HostFile> made = inner_.open(name, how)) (void)inner_.close(made->handle);
      return fail(rule->kind);
    }
    Result<HostFile> file = inner_.open(name, how);
    if (file) names_[file->handle] = name.text();
    return file;
  }
  Result<std::size_t> readAt(int handle, std::uint64_t offset, std::span<char> buffer) override {
    const std::optional<std::string> name = nameOf(handle);
    if (auto rule = check(HostCall::ReadAt, name, offset)) return fail(rule->kind);
    Result<std::size_t> count = inner_.readAt(handle, offset, buffer);
    if (count && name) bytesRead_[*name] += *count;
    return count;
  }
  Result<void> writeAt(int handle, std::uint64_t offset, std::span<const char> bytes) override {
    if (auto rule = check(HostCall::WriteAt, nameOf(handle), offset)) {
      const std::size_t placed = std::min(rule->bytesPlaced, bytes.size());
      if (placed > 0) (void)inner_.writeAt(handle, offset, bytes.first(placed));
      return fail(rule->kind);
    }
    return inner_.writeAt(handle, offset, bytes);
  }
  Result<std::uint64_t> length(int handle) override {
    return checked(HostCall::Length, nameOf(handle), [&] { return inner_.length(handle); });
  }
  Result<void> truncate(int handle, std::uint64_t newLength) override {
    return checked(HostCall::Truncate, nameOf(handle), [&] { return inner_.truncate(handle, newLength); });
  }
  Result<void> sync(int handle) override {
    return checked(HostCall::Sync, nameOf(handle), [&] { return inner_.sync(handle); });
  }
  Result<void> close(int handle) override {
    // The descriptor is given back even when the close is made to fail.
    const std::optional<std::string> name = nameOf(handle);
    names_.erase(handle);
    auto closed = inner_.close(handle);
    if (auto rule = check(HostCall::Close, name)) return fail(rule->kind);
    return closed;
  }
  Result<FileIdentity> identity(int handle) override {
    return checked(HostCall::Identity, nameOf(handle), [&] { return inner_.identity(handle); });
  }
  Result<bool> exists(const DosName& name) override {
    return checked(HostCall::Exists, name.text(), [&] { return inner_.exists(name); });
  }
  Result<FileIdentity> identityOf(const DosName& name) override {
    return checked(HostCall::IdentityOf, name.text(), [&] { return inner_.identityOf(name); });
  }
  Result<bool> isLink(const DosName& name) override {
    return checked(HostCall::IsLink, name.text(), [&] { return inner_.isLink(name); });
  }
  Result<EntryKind> kindOf(const DosName& name) override {
    return checked(HostCall::KindOf, name.text(), [&] { return inner_.kindOf(name); });
  }
  Result<void> remove(const DosName& name) override {
    return checked(HostCall::Remove, name.text(), [&] { return inner_.remove(name); });
  }
  Result<void> rename(const DosName& from, const DosName& to) override {
    return checked(HostCall::Rename, from.text(), [&] { return inner_.rename(from, to); });
  }
  Result<void> moveFile(const DosName& from, const DosName& to, std::optional<FileIdentity> only) override {
    return checked(HostCall::MoveFile, from.text(), [&] { return inner_.moveFile(from, to, only); });
  }
  Result<void> syncDirectoryOf(const DosName& name) override {
    return checked(HostCall::SyncDirectoryOf, name.text(), [&] { return inner_.syncDirectoryOf(name); });
  }
  Result<void> makeDirectory(const DosName& name) override {
    return checked(HostCall::MakeDirectory, name.text(), [&] { return inner_.makeDirectory(name); });
  }
  Result<std::vector<DirectoryEntry>> listDirectory(const DosName& name) override {
    return checked(HostCall::ListDirectory, name.text(), [&] { return inner_.listDirectory(name); });
  }
  Result<void> lockDirectoryOf(const DosName& name) override {
    return checked(HostCall::LockDirectory, name.text(), [&] { return inner_.lockDirectoryOf(name); });
  }
  Result<void> copyPermissions(const DosName& from, const DosName& to) override {
    return checked(HostCall::CopyPermissions, to.text(), [&] { return inner_.copyPermissions(from, to); });
  }
  Result<void> removeUnheldFiles(const DosName& name, bool (*matches)(std::string_view)) override {
    return checked(HostCall::RemoveUnheld, name.text(), [&] { return inner_.removeUnheldFiles(name, matches); });
  }

 private:
  // The call passed on, unless a rule makes it fail.
  template <class Call>
  auto checked(HostCall call, const std::optional<std::string>& name, Call&& passOn) -> decltype(passOn()) {
    if (auto rule = check(call, name)) return fail(rule->kind);
    return passOn();
  }

  std::optional<std::string> nameOf(int handle) const {
    auto found = names_.find(handle);
    if (found == names_.end()) return std::nullopt;
    return found->second;
  }

  // Counts the call and gives the rule that makes it fail, if any.
  std::optional<Rule> check(HostCall call, const std::optional<std::string>& name = std::nullopt,
                            std::optional<std::uint64_t> offset = std::nullopt) {
    std::optional<Rule> rule = matching(call, name, offset);
    for (Action& action : actions_)
      if (action.call == call && action.nth == calls(call) && action.run) std::exchange(action.run, {})();
    while (rule && rule->hangs) std::this_thread::sleep_for(std::chrono::hours(1));
    return rule;
  }

  std::optional<Rule> matching(HostCall call, const std::optional<std::string>& name,
                               std::optional<std::uint64_t> offset) {
    const int count = ++counts_[static_cast<std::size_t>(call)];
    for (Rule& rule : rules_) {
      if (rule.call != call) continue;
      if (rule.offset && rule.offset != offset) continue;
      if (rule.name) {
        if (name != rule.name) continue;
        if (++rule.matched < rule.nth) continue;
        if (rule.matched == rule.nth || rule.andLater) return rule;
        continue;
      }
      if (count == rule.nth || (rule.andLater && count > rule.nth)) return rule;
    }
    return std::nullopt;
  }

  struct Action {
    HostCall call;
    int nth;
    std::function<void()> run;
  };

  HostFiles& inner_;
  std::vector<Rule> rules_;
  std::vector<Action> actions_;
  std::array<int, static_cast<std::size_t>(HostCall::Count)> counts_{};
  std::map<int, std::string> names_;  // open handles and the names they were opened under
  std::map<std::string, std::uint64_t> bytesRead_;
};

}  // namespace palverin::testing
