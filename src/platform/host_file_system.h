#pragma once
// The host's file services under DOS names, on a POSIX file system.
//
// Drive C: is the current drive; its current directory is the host's working
// directory, and every other drive's current directory is its root. Each part
// of a name is looked up without regard to case (see case_lookup.h); a file
// the program creates gets the upper-case name. A file without any write
// permission bit counts as read-only, whoever runs the program.

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>

#include "files/host_files.h"
#include "platform/directory_lock.h"
#include "platform/directory_table.h"
#include "platform/drive_map.h"

namespace palverin {

class PosixHostFiles final : public HostFiles {
 public:
  PosixHostFiles(std::string workingDirectory, DriveMap drives,
                 ChangeReports reports = ChangeReports::taken);

  // The host's working directory and the PALVERIN_DRIVE_<letter> mappings.
  [[nodiscard]] static Result<PosixHostFiles> fromEnvironment(ChangeReports reports = ChangeReports::taken);

  Result<HostFile> open(const DosName& name, HostOpen how) override;
  Result<std::size_t> readAt(int handle, std::uint64_t offset, std::span<char> buffer) override;
  Result<void> writeAt(int handle, std::uint64_t offset, std::span<const char> bytes) override;
  Result<std::uint64_t> length(int handle) override;
  Result<void> truncate(int handle, std::uint64_t length) override;
  Result<void> sync(int handle) override;
  void startSync(int handle) override;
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

  // Where a name lives on the host: its directory, which exists, and the
  // path of the file in it (the existing entry, or the upper-case name).
  struct HostPath {
    std::string directory;
    std::string entry;
    std::string path;
    bool exists = false;
    // The entry's own status as the lookup found it (none: not taken, or not
    // there): what the operation that follows would otherwise ask again.
    std::optional<struct stat> status;
  };
  // PathNotFound for an unmapped drive or a directory part that does not exist.
  [[nodiscard]] Result<HostPath> hostPathOf(const DosName& name) const;
  // The host path of a name for a message: as hostPathOf finds it, or its parts
  // joined as written where a directory is missing.
  [[nodiscard]] std::string hostPathText(const DosName& name) const;

  // How many times the host directory `directory` (as names are looked up
  // in it) has been read through.
  [[nodiscard]] std::size_t directoryReads(const std::string& directory) const {
    return tables_->readsOf(directory);
  }

  // The directory locks this host has taken, for the interpreter to hold too.
  [[nodiscard]] const DirectoryLocks& locks() const { return *locks_; }

  PosixHostFiles(PosixHostFiles&&) = default;

 private:
  struct Move {
    DirectoryTables::OwnChange source;
    std::optional<DirectoryTables::OwnChange> target;
  };
  [[nodiscard]] Move beginMove(const HostPath& source, const HostPath& target);
  void endMove(const Move& move);

  std::string workingDirectory_;
  DriveMap drives_;
  std::unique_ptr<DirectoryLocks> locks_ = std::make_unique<DirectoryLocks>();
  // Behind a pointer: looking a name up fills the tables, and stays const.
  std::unique_ptr<DirectoryTables> tables_;
};

}  // namespace palverin
