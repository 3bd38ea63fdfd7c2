#pragma once
// The host's files as a command would leave them, without changing one: reads
// go to the real files, every write, cut, move and removal is kept in memory
// over them. An undo run over it (the dry run) meets every check and takes
// every step the real one would, and the real files stay as they are.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/host_files.h"

namespace palverin {

class OverlayHost final : public HostFiles {
 public:
  explicit OverlayHost(HostFiles& real) : real_(real) {}
  ~OverlayHost() override;
  OverlayHost(const OverlayHost&) = delete;
  OverlayHost& operator=(const OverlayHost&) = delete;

  [[nodiscard]] Result<HostFile> open(const DosName& name, HostOpen how) override;
  [[nodiscard]] Result<std::size_t> readAt(int handle, std::uint64_t offset, std::span<char> buffer) override;
  [[nodiscard]] Result<void> writeAt(int handle, std::uint64_t offset, std::span<const char> bytes) override;
  [[nodiscard]] Result<std::uint64_t> length(int handle) override;
  [[nodiscard]] Result<void> truncate(int handle, std::uint64_t length) override;
  [[nodiscard]] Result<void> sync(int handle) override;
  void startSync(int handle) override { (void)handle; }
  [[nodiscard]] Result<void> close(int handle) override;
  [[nodiscard]] Result<FileIdentity> identity(int handle) override;

  [[nodiscard]] Result<bool> exists(const DosName& name) override;
  [[nodiscard]] Result<FileIdentity> identityOf(const DosName& name) override;
  [[nodiscard]] Result<bool> isLink(const DosName& name) override;
  [[nodiscard]] Result<EntryKind> kindOf(const DosName& name) override;
  [[nodiscard]] Result<void> remove(const DosName& name) override;
  [[nodiscard]] Result<void> rename(const DosName& from, const DosName& to) override;
  [[nodiscard]] Result<void> moveFile(const DosName& from, const DosName& to,
                                      std::optional<FileIdentity> only) override;
  [[nodiscard]] Result<void> syncDirectoryOf(const DosName& name) override;
  [[nodiscard]] Result<void> makeDirectory(const DosName& name) override;
  // The real directory's files: the commands run over this one list none.
  [[nodiscard]] Result<std::vector<DirectoryEntry>> listDirectory(const DosName& name) override;
  [[nodiscard]] Result<void> lockDirectoryOf(const DosName& name) override;
  [[nodiscard]] Result<void> copyPermissions(const DosName& from, const DosName& to) override;

  // The bytes of a file as the overlay has it; nothing when it is not there.
  [[nodiscard]] Result<std::optional<std::string>> contentsOf(const DosName& name);

 private:
  // A file the overlay has taken over: the real file's bytes it still shows
  // (those before `realShown`), and the writes made over them, in order.
  struct File {
    bool present = true;
    std::optional<DosName> source;  // the real file behind it
    std::uint64_t realShown = 0;
    std::uint64_t length = 0;
    std::vector<std::pair<std::uint64_t, std::string>> writes;
    std::uint64_t made = 0;  // for one made here: its identity, kept over a move
  };
  struct Open {
    std::string key;
    int realHandle = -1;  // opened on the source when its bytes are first read
  };

  static File gone();
  Result<File*> taken(const DosName& name);  // the overlay's file, taken over from the real one first
  Result<EntryKind> kindNow(const DosName& name);
  Result<File*> fileOf(int handle);
  Result<void> readReal(Open& open, const File& file, std::uint64_t offset, std::span<char> buffer);

  HostFiles& real_;
  std::map<std::string, File> files_;
  std::set<std::string> directories_;
  std::map<int, Open> open_;
  int nextHandle_ = 1 << 20;
  std::uint64_t filesMade_ = 0;
};

}  // namespace palverin
