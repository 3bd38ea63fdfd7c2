#pragma once
// The host's files with every failure noted: the host path it concerns and the
// host's own reason (see common/failure_note.h). Everything else is passed to
// the host unchanged.

#include <string>
#include <unordered_map>

#include "common/failure_note.h"
#include "files/host_files.h"
#include "platform/host_file_system.h"

namespace palverin {

class NotingHostFiles final : public HostFiles {
 public:
  NotingHostFiles(PosixHostFiles& host, FailureNotes& notes) : host_(host), notes_(notes) {}

  Result<HostFile> open(const DosName& name, HostOpen how) override;
  Result<std::size_t> readAt(int handle, std::uint64_t offset, std::span<char> buffer) override;
  Result<void> writeAt(int handle, std::uint64_t offset, std::span<const char> bytes) override;
  Result<std::uint64_t> length(int handle) override;
  Result<void> truncate(int handle, std::uint64_t length) override;
  Result<void> sync(int handle) override;
  void startSync(int handle) override { host_.startSync(handle); }
  Result<void> close(int handle) override;
  Result<FileIdentity> identity(int handle) override;
  Result<std::optional<FileStamp>> stamp(int handle) override;
  Result<bool> exists(const DosName& name) override;
  Result<FileIdentity> identityOf(const DosName& name) override;
  Result<bool> isLink(const DosName& name) override;
  Result<EntryKind> kindOf(const DosName& name) override;
  Result<std::string> spelledName(const DosName& name) override;
  Result<void> remove(const DosName& name) override;
  Result<void> rename(const DosName& from, const DosName& to) override;
  Result<void> moveFile(const DosName& from, const DosName& to, std::optional<FileIdentity> only) override;
  Result<void> syncDirectoryOf(const DosName& name) override;
  Result<void> makeDirectory(const DosName& name) override;
  Result<std::vector<DirectoryEntry>> listDirectory(const DosName& name) override;
  Result<void> lockDirectoryOf(const DosName& name) override;
  Result<void> removeUnheldFiles(const DosName& name, bool (*matches)(std::string_view)) override;
  Result<void> copyPermissions(const DosName& from, const DosName& to) override;

 private:
  // The call's result, its failure noted against the host path of `name`
  // (worked out only then: a lookup costs directory reads).
  template <class T, class Call>
  Result<T> noting(const DosName& name, Call&& call);
  template <class T, class Call>
  Result<T> noting(int handle, Call&& call);
  void note(FailureKind kind, const std::string& what, int error);

  PosixHostFiles& host_;
  FailureNotes& notes_;
  std::unordered_map<int, DosName> openNames_;  // for the failures of an open file
};

// The reason told for a failure of `kind`, from the host's error number when
// there is one (0: none).
[[nodiscard]] std::string hostReason(FailureKind kind, int error);

}  // namespace palverin
