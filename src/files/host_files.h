#pragma once
// The host's file services, reached by canonical DOS name. The platform maps
// names onto the host file system and host errors onto failure kinds.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "files/dos_name.h"

namespace palverin {

enum class HostOpen {
  ReadShared,          // configuration file: read only, shared with other programs
  ReadSharedCreate,    // as ReadShared; a missing file is created empty (upper-case name)
  Read,                // an existing file, read only
  ReadOwn,             // as Read, for the program's own records: only a name that
                       // is not there is FileNotFound; any other failure to open
                       // it is reported as what it is
  ReadWriteCreate,     // read and write; a missing file is created (upper-case name)
  RecordAccess,        // as ReadWriteCreate, but an existing file that may not be
                       // written is opened read only without failure
  WriteTruncate,       // write; a missing file is created, an existing one emptied
  CreateNew,           // write; the file is created here and now (upper-case name),
                       // FileAlreadyExists when an entry of that name is there; it is
                       // held (see removeUnheldFiles) for as long as it is open
};

// What a directory entry is, without following a link.
enum class EntryKind { Missing, File, Directory, Other };  // Other: a link, FIFO, device

// Identifies a host file, so that two names of one file are known as one.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(FileIdentity, FileIdentity) = default;
};

// What says whether an open file is still as it was last looked at: its
// identity, length and change times. Any write moves the change time (Linux
// gives a change right after a look a time of its own).
struct FileStamp {
  FileIdentity identity;
  std::uint64_t length = 0;
  std::int64_t changedSeconds = 0;
  std::int64_t changedNanoseconds = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct HostFile {
  int handle = -1;
  bool writable = false;
  // The opened file's identity, when the opening learnt it (else ask identity()).
  std::optional<FileIdentity> identity;
};

class HostFiles {
 public:
  virtual ~HostFiles() = default;

  [[nodiscard]] virtual Result<HostFile> open(const DosName& name, HostOpen how) = 0;
  // Reads up to buffer.size() bytes at `offset`; fewer (0 at the end) is no failure.
  [[nodiscard]] virtual Result<std::size_t> readAt(int handle, std::uint64_t offset,
                                                   std::span<char> buffer) = 0;
  // Writes every byte at `offset`; a short write is DiskFull.
  [[nodiscard]] virtual Result<void> writeAt(int handle, std::uint64_t offset,
                                             std::span<const char> bytes) = 0;
  [[nodiscard]] virtual Result<std::uint64_t> length(int handle) = 0;
  // Cuts the file to `length` (the undo gives a base data file its old end back).
  [[nodiscard]] virtual Result<void> truncate(int handle, std::uint64_t length) = 0;
  [[nodiscard]] virtual Result<void> sync(int handle) = 0;
  // Starts writing the file's changed bytes to the disk and returns without
  // waiting: a sync soon after waits for less. Makes nothing durable, so it
  // cannot fail; only the sync tells.
  virtual void startSync(int handle) = 0;
  [[nodiscard]] virtual Result<void> close(int handle) = 0;
  [[nodiscard]] virtual Result<FileIdentity> identity(int handle) = 0;
  // The open file's stamp; none from a host that cannot tell a change by it.
  [[nodiscard]] virtual Result<std::optional<FileStamp>> stamp(int handle) {
    (void)handle;
    return std::optional<FileStamp>{};
  }

  // Does a file of that name exist? (A missing directory is no failure: false.)
  [[nodiscard]] virtual Result<bool> exists(const DosName& name) = 0;
  [[nodiscard]] virtual Result<FileIdentity> identityOf(const DosName& name) = 0;
  // Is the name's entry a symbolic link? (No opening follows one; a rename
  // replaces it.) A host without links has none.
  [[nodiscard]] virtual Result<bool> isLink(const DosName& name) {
    (void)name;
    return false;
  }
  // The name of the file's entry as the host spells it (led00003.dat for
  // LED00003.DAT); FileNotFound when there is none. A host that keeps no
  // case of its own spells it as the canonical name does.
  [[nodiscard]] virtual Result<std::string> spelledName(const DosName& name) {
    PALVERIN_TRY_ASSIGN(const bool there, exists(name));
    if (!there) return fail(FailureKind::FileNotFound);
    return name.file;
  }
  // What the name's entry is (a link is Other, whatever it points to).
  [[nodiscard]] virtual Result<EntryKind> kindOf(const DosName& name) {
    PALVERIN_TRY_ASSIGN(const bool there, exists(name));
    return there ? EntryKind::File : EntryKind::Missing;
  }
  // Deletes exactly that one file: FileNotFound, PathFileAccessError (read-only), ...
  [[nodiscard]] virtual Result<void> remove(const DosName& name) = 0;
  // Puts `from` in the place of `to` in one step (both in the same directory).
  [[nodiscard]] virtual Result<void> rename(const DosName& from, const DosName& to) = 0;
  // Moves exactly that one file to `to`, which must not exist yet, within one
  // disk; refused as a deletion would be (FileNotFound, PathFileAccessError for a
  // read-only file or a directory), FileAlreadyExists when `to` is there. One of
  // the two lies in a folder of the other's directory (the undo folder): that
  // folder must be a real directory, never a link (PathFileAccessError), and the
  // rename is made relative to the two directories as they were opened.
  // With `only`, nothing but that host file moves: another file or a link put
  // under `from` is refused (PathFileAccessError) and left where it is.
  [[nodiscard]] virtual Result<void> moveFile(const DosName& from, const DosName& to,
                                              std::optional<FileIdentity> only) = 0;
  // Puts the directory that holds `name` on the disk (its new and removed entries).
  [[nodiscard]] virtual Result<void> syncDirectoryOf(const DosName& name) = 0;
  // Makes the directory `name`; nothing happens when a real directory of that
  // name is there. A link (to a directory or not), a file or a FIFO there is
  // refused with PathFileAccessError.
  [[nodiscard]] virtual Result<void> makeDirectory(const DosName& name) = 0;
  // The regular files in the directory `name` with their lengths (none when it
  // does not exist).
  struct DirectoryEntry {
    std::string name;
    std::uint64_t length = 0;
  };
  [[nodiscard]] virtual Result<std::vector<DirectoryEntry>> listDirectory(const DosName& name) = 0;
  // Takes the exclusive lock on the directory that holds `name`, for the rest of
  // the process; PermissionDenied when another process holds it.
  [[nodiscard]] virtual Result<void> lockDirectoryOf(const DosName& name) = 0;
  // Deletes each regular file in the directory that holds `name` whose host
  // name `matches` accepts and that no process holds open from CreateNew: the
  // leftovers of a maker that is gone. A host that cannot tell holds removes nothing.
  [[nodiscard]] virtual Result<void> removeUnheldFiles(const DosName& name,
                                                       bool (*matches)(std::string_view)) {
    (void)name;
    (void)matches;
    return {};
  }
  // Gives `to` the permission bits that `from` has (both exist), so that a file
  // put in the place of another keeps the mode the other had.
  [[nodiscard]] virtual Result<void> copyPermissions(const DosName& from, const DosName& to) = 0;
};

}  // namespace palverin
