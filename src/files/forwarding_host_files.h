/*
 * Wraps one host behind the same interface and hands each call to it with the arguments and the
 * result untouched. A derived class overrides the calls it wants to change and may call the
 * version here to reach the wrapped host. Nothing is kept between calls, so handles and locks are
 * the wrapped host's own.
 */
#pragma once
// Host files that pass every call on to another host unchanged: the base of a
// host that changes a few calls (a test's race, a benchmark's missing sync)
// and overrides only those.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "files/host_files.h"

namespace palverin {

class ForwardingHostFiles : public HostFiles {
 public:
  // Keeps a reference, not a copy: `inner` must outlive this object.
  explicit ForwardingHostFiles(HostFiles& inner) : inner_(inner) {}

  Result<HostFile> open(const DosName& n, HostOpen how) override { return inner_.open(n, how); }
  Result<std::size_t> readAt(int h, std::uint64_t o, std::span<char> b) override { return inner_.readAt(h, o, b); }
  Result<void> writeAt(int h, std::uint64_t o, std::span<const char> b) override { return inner_.writeAt(h, o, b); }
  Result<std::uint64_t> length(int h) override { return inner_.length(h); }
  Result<void> truncate(int h, std::uint64_t l) override { return inner_.truncate(h, l); }
  Result<void> sync(int h) override { return inner_.sync(h); }
  void startSync(int h) override { inner_.startSync(h); }
  Result<void> close(int h) override { return inner_.close(h); }
  Result<FileIdentity> identity(int h) override { return inner_.identity(h); }
  // HostFiles has a body of its own for this call, as for isLink, spelledName, kindOf and
  // removeUnheldFiles. Without the override here that default would answer instead of the wrapped
  // host, and the compiler would not complain.
  Result<std::optional<FileStamp>> stamp(int h) override { return inner_.stamp(h); }
  Result<bool> exists(const DosName& n) override { return inner_.exists(n); }
  Result<FileIdentity> identityOf(const DosName& n) override { return inner_.identityOf(n); }
  Result<bool> isLink(const DosName& n) override { return inner_.isLink(n); }
  // Runs wholly inside the wrapped host: a derived class that overrides only exists() does not
  // change what this answers.
  Result<EntryKind> kindOf(const DosName& n) override { return inner_.kindOf(n); }
  Result<std::string> spelledName(const DosName& n) override { return inner_.spelledName(n); }
  Result<void> remove(const DosName& n) override { return inner_.remove(n); }
  Result<void> rename(const DosName& f, const DosName& t) override { return inner_.rename(f, t); }
  Result<void> moveFile(const DosName& f, const DosName& t, std::optional<FileIdentity> only) override {
    return inner_.moveFile(f, t, only);
  }
  Result<void> syncDirectoryOf(const DosName& n) override { return inner_.syncDirectoryOf(n); }
  Result<void> makeDirectory(const DosName& n) override { return inner_.makeDirectory(n); }
  Result<std::vector<DirectoryEntry>> listDirectory(const DosName& n) override { return inner_.listDirectory(n); }
  Result<void> lockDirectoryOf(const DosName& n) override { return inner_.lockDirectoryOf(n); }
  Result<void> removeUnheldFiles(const DosName& n, bool (*m)(std::string_view)) override {
    return inner_.removeUnheldFiles(n, m);
  }
  Result<void> copyPermissions(const DosName& f, const DosName& t) override { return inner_.copyPermissions(f, t); }

 private:
  HostFiles& inner_;
};

}  // namespace palverin
