/*
 * Stands in for a disk by mapping canonical names to shared file objects. Calls that take a name
 * turn it into a key, check that its directory exists and look it up in the file map. Calls that
 * take a handle go through the handle table instead, which `open` fills and `close` empties. Both
 * tables share ownership of the same object, so bytes written through one handle show at once
 * through the name and through other handles on that object. Removing or renaming a name leaves
 * its open handles working.
 */
#pragma once
// Host files kept in memory: nothing touches the disk. The current directory
// of every drive is its root, names are matched in canonical form, and reads
// can be cut short to sizes of the test's choosing (the seam allows a read to
// return fewer bytes than asked for before the end).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/dos_name.h"
#include "files/host_files.h"

namespace palverin::testing {

class MemoryHostFiles final : public HostFiles {
 public:
  struct File {
    std::string bytes;
    bool readOnly = false;
    std::uint64_t inode = 0;
  };

  // The key a name is stored under: "C:\DIR\FILE.EXT". A relative name with
  // leading ".." parts reaches outside the drive and has none.
  [[nodiscard]] static std::optional<std::string> keyOf(const DosName& name) {
    // Drive C, directories {"DIR"} and file "A.TXT" give "C:\DIR\A.TXT".
    std::string key{name.drive, ':', '\\'};
    for (const std::string& directory : name.directories) {
      if (directory == "..") return std::nullopt;
      key += directory + "\\";
    }
    return key + name.file;
  }
  [[nodiscard]] static std::optional<std::string> keyOf(std::string_view name) {
    // An invalid name and a name outside the drive both come back as no key, so callers can't tell
    // them apart.
    auto canonical = canonicalName(name);
    return canonical ? keyOf(*canonical) : std::nullopt;
  }

  // `name` must be a valid DOS name; its directories are made as well.
  void write(std::string_view name, std::string_view bytes, bool readOnly = false) {
    auto canonical = canonicalName(name);
    if (!canonical) return;
    std::string directory{canonical->drive, ':', '\\'};
    for (const std::string& part : canonical->directories) {
      directory += part + "\\";
      // Each parent is recorded with its trailing backslash: "C:\A\B\F" adds "C:\A\" and
      // "C:\A\B\". The root is not added, as `place` accepts it by its length.
      directories_.insert(directory);
    }
    // Rewriting an existing name installs a new object with a new inode, even over a read-only
    // file. Handles opened earlier keep the old object and its bytes.
    auto file = std::make_shared<File>(File{std::string(bytes), readOnly, ++inodes_});
    files_[*keyOf(*canonical)] = std::move(file);
  }
  [[nodiscard]] std::optional<std::string> read(std::string_view name) const {
    auto key = keyOf(name);
    if (!key) return std::nullopt;
    auto found = files_.find(*key);
    if (found == files_.end()) return std::nullopt;
    return found->second->bytes;
  }
  // Every file by key, with its bytes.
  [[nodiscard]] std::map<std::string, std::string> contents() const {
    std::map<std::string, std::string> all;
    for (const auto& [key, file] : files_) all[key] = file->bytes;
    return all;
  }
  [[nodiscard]] std::size_t openHandles() const { return handles_.size(); }

  // Each read returns at most the next of these sizes, round and round; a
  // size of 0 counts as 1, as 0 would mean the end.
  void cutReadsTo(std::vector<std::size_t> sizes) {
    // An empty list turns the cutting off; any call restarts the round at its first size.
    cuts_ = std::move(sizes);
    nextCut_ = 0;
  }

  Result<HostFile> open(const DosName& name, HostOpen how) override {
    auto where = place(name);
    if (!where) return fail(where.error());
    // Directory keys end in a backslash and file keys don't, so one is added to find out whether
    // the name is a directory.
    if (directories_.contains(*where + "\\")) return fail(FailureKind::PathFileAccessError);
    auto found = files_.find(*where);
    const bool exists = found != files_.end();
    const bool reads = how == HostOpen::Read || how == HostOpen::ReadShared || how == HostOpen::ReadOwn;
    const bool creates = !reads;
    // ReadSharedCreate makes a missing file as the writing modes do, but its handle can't write.
    const bool writes = !reads && how != HostOpen::ReadSharedCreate;
    if (!exists && !creates) return fail(FailureKind::FileNotFound);
    if (exists && how == HostOpen::CreateNew) return fail(FailureKind::FileAlreadyExists);
    bool writable = writes;
    if (exists && writes && found->second->readOnly) {
      // RecordAccess to a read-only file succeeds with a handle that can't write, and the caller
      // learns this from `writable`; the other writing modes are refused.
      if (how != HostOpen::RecordAccess) return fail(FailureKind::PathFileAccessError);
      writable = false;
    }
    if (!exists) found = files_.emplace(*where, std::make_shared<File>(File{{}, false, ++inodes_})).first;
    // This clears the shared object in place, keeping its inode, so other handles on it see it
    // empty too. It must follow the read-only check, or a refused open would already have lost the
    // content.
    if (how == HostOpen::WriteTruncate) found->second->bytes.clear();
    // Numbers only go up, so a closed handle is not mistaken for a later one.
    const int handle = nextHandle_++;
    handles_[handle] = Handle{found->second, writable};
    return HostFile{.handle = handle, .writable = writable, .identity = std::nullopt};
  }

  Result<std::size_t> readAt(int handle, std::uint64_t offset, std::span<char> buffer) override {
    auto file = fileOf(handle);
    if (!file) return fail(file.error());
    const std::string& bytes = (*file)->bytes;
    // The end is a successful read of 0 bytes. Returning here also keeps the subtraction below
    // from wrapping round, and uses up no cut.
    if (offset >= bytes.size()) return std::size_t{0};
    std::size_t count = std::min<std::size_t>(buffer.size(), bytes.size() - offset);
    // With cuts {1, 4}, a buffer of 10 and a file of 8 bytes, reads that follow on return 1, 4, 1,
    // 2 and then 0.
    if (!cuts_.empty()) count = std::min(count, std::max<std::size_t>(1, cuts_[nextCut_++ % cuts_.size()]));
    std::copy_n(bytes.data() + offset, count, buffer.data());
    return count;
  }

  Result<void> writeAt(int handle, std::uint64_t offset, std::span<const char> bytes) override {
    auto file = fileOf(handle);
    if (!file) return fail(file.error());
    // Indexing is sound only after `fileOf` has found the handle; otherwise it would insert an
    // empty entry.
    if (!handles_[handle].writable) return fail(FailureKind::PathFileAccessError);
    std::string& content = (*file)->bytes;
    // A gap is filled with zero bytes: 2 bytes written at offset 5 of a 3-byte file make it 7
    // long, with zeros at 3 and 4.
    if (content.size() < offset + bytes.size()) content.resize(offset + bytes.size(), '\0');
    std::copy(bytes.begin(), bytes.end(), content.begin() + static_cast<std::ptrdiff_t>(offset));
    return {};
  }

  Result<std::uint64_t> length(int handle) override {
    auto file = fileOf(handle);
    if (!file) return fail(file.error());
    return (*file)->bytes.size();
  }

  Result<void> truncate(int handle, std::uint64_t length) override {
    auto file = fileOf(handle);
    if (!file) return fail(file.error());
    if (!handles_[handle].writable) return fail(FailureKind::PathFileAccessError);
    (*file)->bytes.resize(length, '\0');
    return {};
  }

  Result<void> sync(int handle) override { return fileOf(handle) ? Result<void>{} : fail(FailureKind::InternalError); }
  void startSync(int /*handle*/) override {}

  Result<void> close(int handle) override {
    // Dropping the entry releases its share of the file, which frees a file whose name is already
    // gone.
    if (handles_.erase(handle) == 0) return fail(FailureKind::InternalError);
    return {};
  }

  Result<FileIdentity> identity(int handle) override {
    auto file = fileOf(handle);
    if (!file) return fail(file.error());
    // The first part is constant, so the inode alone tells files apart.
    return FileIdentity{1, (*file)->inode};
  }

  Result<bool> exists(const DosName& name) override {
    auto where = place(name);
    // A missing directory answers false here, not a failure.
    return where && files_.contains(*where);
  }

  Result<EntryKind> kindOf(const DosName& name) override {
    auto key = keyOf(name);
    if (key && directories_.contains(*key + "\\")) return EntryKind::Directory;
    auto where = place(name);
    return where && files_.contains(*where) ? EntryKind::File : EntryKind::Missing;
  }

  Result<FileIdentity> identityOf(const DosName& name) override {
    auto found = existing(name);
    if (!found) return fail(found.error());
    return FileIdentity{1, (*found)->second->inode};
  }

  Result<void> remove(const DosName& name) override {
    auto found = existing(name);
    if (!found) return fail(found.error());
    if ((*found)->second->readOnly) return fail(FailureKind::PathFileAccessError);
    files_.erase(*found);
    return {};
  }

  Result<void> rename(const DosName& from, const DosName& to) override {
    auto found = existing(from);
    if (!found) return fail(found.error());
    auto target = place(to);
    if (!target) return fail(target.error());
    // The pointer is copied before the erase, which invalidates the iterator and could free the
    // file. The target was resolved earlier, so a bad target leaves the source in place; an
    // existing target is replaced.
    std::shared_ptr<File> file = (*found)->second;
    files_.erase(*found);
    files_[*target] = std::move(file);
    return {};
  }

  Result<void> moveFile(const DosName& from, const DosName& to, std::optional<FileIdentity> only) override {
    auto found = existing(from);
    if (!found) return fail(found.error());
    if ((*found)->second->readOnly) return fail(FailureKind::PathFileAccessError);
    // When an identity is given, the move goes ahead only if the name still leads to that same
    // file.
    if (only && *only != FileIdentity{1, (*found)->second->inode}) return fail(FailureKind::PathFileAccessError);
    auto target = place(to);
    if (!target) return fail(target.error());
    // Unlike `rename`, this refuses to replace a file.
    if (files_.contains(*target)) return fail(FailureKind::FileAlreadyExists);
    return rename(from, to);
  }

  Result<void> syncDirectoryOf(const DosName& name) override {
    auto where = place(name);
    return where ? Result<void>{} : fail(where.error());
  }

  Result<void> makeDirectory(const DosName& name) override {
    auto key = keyOf(name);
    if (!key) return fail(FailureKind::PathNotFound);
    if (files_.contains(*key)) return fail(FailureKind::PathFileAccessError);
    // Making a directory twice succeeds, as the set keeps one copy.
    directories_.insert(*key + "\\");
    return {};
  }

  Result<std::vector<DirectoryEntry>> listDirectory(const DosName& name) override {
    auto key = keyOf(name);
    if (!key) return fail(FailureKind::PathNotFound);
    const std::string directory = *key + "\\";
    std::vector<DirectoryEntry> entries;
    for (const auto& [path, file] : files_) {
      // For "C:\DIR\", "C:\DIR\A.TXT" is listed as "A.TXT", while "C:\DIR\SUB\B.TXT" is passed
      // over for its further backslash. Subdirectories themselves are not listed, and an unknown
      // directory gives an empty list.
      if (!path.starts_with(directory) || path.find('\\', directory.size()) != std::string::npos) continue;
      entries.push_back(DirectoryEntry{path.substr(directory.size()), file->bytes.size()});
    }
    return entries;
  }

  Result<void> lockDirectoryOf(const DosName&) override { return {}; }

  // The read-only attribute is the only permission bit kept here.
  Result<void> copyPermissions(const DosName& from, const DosName& to) override {
    auto source = existing(from);
    if (!source) return fail(source.error());
    auto target = existing(to);
    if (!target) return fail(target.error());
    (*target)->second->readOnly = (*source)->second->readOnly;
    return {};
  }

 private:
  struct Handle {
    std::shared_ptr<File> file;
    // Settled at open; a later change to the file's read-only attribute doesn't alter it.
    bool writable = false;
  };
  using Files = std::map<std::string, std::shared_ptr<File>>;

  // The key of a name whose directory exists.
  Result<std::string> place(const DosName& name) const {
    auto key = keyOf(name);
    if (!key) return fail(FailureKind::PathNotFound);
    const std::string directory = key->substr(0, key->rfind('\\') + 1);
    // "C:\DIR\F" is cut to "C:\DIR\", which must be recorded. A root such as "C:\" is 3 characters
    // long and passes without a lookup, on any drive.
    if (directory.size() > 3 && !directories_.contains(directory)) return fail(FailureKind::PathNotFound);
    return *key;
  }
  Result<Files::iterator> existing(const DosName& name) {
    auto where = place(name);
    if (!where) return fail(where.error());
    auto found = files_.find(*where);
    if (found == files_.end()) return fail(FailureKind::FileNotFound);
    // The iterator holds only until its entry is erased.
    return found;
  }
  Result<std::shared_ptr<File>> fileOf(int handle) const {
    auto found = handles_.find(handle);
    if (found == handles_.end()) return fail(FailureKind::InternalError);
    return found->second.file;
  }

  Files files_;
  std::set<std::string> directories_;  // "C:\DIR\", with every parent
  std::map<int, Handle> handles_;
  int nextHandle_ = 3;
  std::uint64_t inodes_ = 0;
  std::vector<std::size_t> cuts_;
  std::size_t nextCut_ = 0;
};

}  // namespace palverin::testing
