/*
 * Answers file calls from an in-memory table of entries keyed by name, asking the real host about
 * names that have no entry yet. Opening, removing or renaming a name first gives it an entry
 * through `taken`, and from then on that entry decides what the name shows. An open handle stores
 * only a key, which `fileOf` resolves again at each call, so handles on one name share its state.
 * Reads are composed on demand from real bytes, NUL filling and the recorded writes.
 */
#include "journal/overlay_host.h"

#include <algorithm>

namespace palverin {
namespace {

std::string keyOf(const DosName& name) { return name.text(); }

}  // namespace

// A removed name keeps an entry with `present` false. Erasing the entry instead would send the
// next lookup to the real host, where the file still stands.
OverlayHost::File OverlayHost::gone() {
  File file;
  file.present = false;
  return file;
}

namespace {

// A mode outside these three makes `open` create a missing file and report the handle as writable.
bool readsOnly(HostOpen how) {
  return how == HostOpen::ReadShared || how == HostOpen::Read || how == HostOpen::ReadOwn;
}

}  // namespace

OverlayHost::~OverlayHost() {
  for (auto& [handle, open] : open_)
    if (open.realHandle >= 0) (void)real_.close(open.realHandle);
}

// The overlay's own tables are asked before the real host, so a file marked gone is Missing here
// although the real one exists.
Result<EntryKind> OverlayHost::kindNow(const DosName& name) {
  const std::string key = keyOf(name);
  if (directories_.contains(key)) return EntryKind::Directory;
  if (const auto file = files_.find(key); file != files_.end())
    return file->second.present ? EntryKind::File : EntryKind::Missing;
  return real_.kindOf(name);
}

// Only the length is read here, not the bytes. A missing name gets an entry too, with `present`
// false. The pointer leads into a map node, so later insertions leave it valid.
Result<OverlayHost::File*> OverlayHost::taken(const DosName& name) {
  const std::string key = keyOf(name);
  if (const auto file = files_.find(key); file != files_.end()) return &file->second;
  PALVERIN_TRY_ASSIGN(const EntryKind kind, real_.kindOf(name));
  File file;
  file.present = kind == EntryKind::File;
  // Refused before anything is stored, so the failure leaves no entry behind.
  if (kind == EntryKind::Directory || kind == EntryKind::Other) return fail(FailureKind::PathFileAccessError);
  if (file.present) {
    PALVERIN_TRY_ASSIGN(const HostFile real, real_.open(name, HostOpen::Read));
    const Result<std::uint64_t> length = real_.length(real.handle);
    (void)real_.close(real.handle);
    // Checked only after the close, so a failed length does not leave the real handle open.
    PALVERIN_TRY(length);
    file.source = name;
    file.realShown = file.length = *length;
  }
  return &files_.emplace(key, std::move(file)).first->second;
}

Result<HostFile> OverlayHost::open(const DosName& name, HostOpen how) {
  PALVERIN_TRY_ASSIGN(File * file, taken(name));
  if (!file->present) {
    if (readsOnly(how)) return fail(FailureKind::FileNotFound);
    *file = File{};
    // Counted up first, so the first file made here gets 1 and each later one a different number.
    file->made = ++filesMade_;
  } else if (how == HostOpen::CreateNew) {
    return fail(FailureKind::FileAlreadyExists);
  } else if (how == HostOpen::WriteTruncate) {
    // `source` stays set: the file keeps the real one's identity while showing none of its bytes.
    file->realShown = file->length = 0;
    file->writes.clear();
  }
  const int handle = nextHandle_++;
  open_[handle] = Open{keyOf(name)};
  return HostFile{.handle = handle, .writable = !readsOnly(how), .identity = std::nullopt};
}

Result<OverlayHost::File*> OverlayHost::fileOf(int handle) {
  const auto open = open_.find(handle);
  if (open == open_.end()) return fail(FailureKind::BadFileNameOrNumber);
  // Entries are marked gone but never erased from `files_`, so the key of an open handle is always
  // found.
  return &files_.at(open->second.key);
}

// Needs `source` to be set, which holds whenever `realShown` is above zero. The real handle is
// opened at the first such read and kept until the overlay's handle is closed.
Result<void> OverlayHost::readReal(Open& open, const File& file, std::uint64_t offset, std::span<char> buffer) {
  if (open.realHandle < 0) {
    PALVERIN_TRY_ASSIGN(const HostFile real, real_.open(*file.source, HostOpen::Read));
    open.realHandle = real.handle;
  }
  // One real read may return fewer bytes than asked, so it repeats until the buffer is full.
  for (std::size_t done = 0; done < buffer.size();) {
    PALVERIN_TRY_ASSIGN(const std::size_t count,
                        real_.readAt(open.realHandle, offset + done, buffer.subspan(done)));
    if (count == 0) return fail(FailureKind::DeviceIoError);  // the real file was cut meanwhile
    done += count;
  }
  return {};
}

Result<std::size_t> OverlayHost::readAt(int handle, std::uint64_t offset, std::span<char> buffer) {
  PALVERIN_TRY_ASSIGN(File * file, fileOf(handle));
  // Also keeps the unsigned `length - offset` below from wrapping.
  if (offset >= file->length) return std::size_t{0};
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), file->length - offset));
  const std::span<char> wanted = buffer.first(count);
  // Ranges covered by neither real bytes nor a write must read as NUL.
  std::ranges::fill(wanted, '\0');
  if (offset < file->realShown) {
    const auto real = static_cast<std::size_t>(std::min<std::uint64_t>(count, file->realShown - offset));
    PALVERIN_TRY(readReal(open_.at(handle), *file, offset, wanted.first(real)));
  }
  // Replayed in the order made, so a later write wins where two overlap. With 10 real bytes and 4
  // written at 8, the length is 12; a read of 10 at offset 6 gets 6 bytes: real 6 to 9, then the
  // write laid over 8 to 11.
  for (const auto& [at, bytes] : file->writes) {
    const std::uint64_t from = std::max(at, offset);
    const std::uint64_t to = std::min(at + bytes.size(), offset + count);
    if (from < to) std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from - at), to - from, wanted.begin() + static_cast<std::ptrdiff_t>(from - offset));
  }
  return count;
}

Result<void> OverlayHost::writeAt(int handle, std::uint64_t offset, std::span<const char> bytes) {
  PALVERIN_TRY_ASSIGN(File * file, fileOf(handle));
  // The bytes are copied, since the span belongs to the caller. `realShown` stays as it is, so a
  // write past the end leaves a gap of NULs.
  file->writes.emplace_back(offset, std::string(bytes.begin(), bytes.end()));
  file->length = std::max(file->length, offset + bytes.size());
  return {};
}

Result<std::uint64_t> OverlayHost::length(int handle) {
  PALVERIN_TRY_ASSIGN(const File* file, fileOf(handle));
  return file->length;
}

Result<void> OverlayHost::truncate(int handle, std::uint64_t length) {
  PALVERIN_TRY_ASSIGN(File * file, fileOf(handle));
  // Only ever lowered: 100 real bytes cut to 40 and then grown to 80 show 40 real bytes and 40
  // NULs.
  file->realShown = std::min(file->realShown, length);
  // What lay beyond the cut is gone: a later growth reads as NUL bytes.
  std::erase_if(file->writes, [&](const auto& write) { return write.first >= length; });
  // The writes left all start before `length`, so the subtraction cannot wrap. A write of 20 bytes
  // at 30, cut at 40, keeps 10.
  for (auto& [at, bytes] : file->writes)
    if (at + bytes.size() > length) bytes.resize(static_cast<std::size_t>(length - at));
  file->length = length;
  return {};
}

Result<void> OverlayHost::sync(int handle) {
  PALVERIN_TRY(fileOf(handle));
  return {};
}

// The entry in `files_` outlives the handle, so what was written is still there at the next open.
Result<void> OverlayHost::close(int handle) {
  const auto open = open_.find(handle);
  if (open == open_.end()) return fail(FailureKind::BadFileNameOrNumber);
  if (open->second.realHandle >= 0) (void)real_.close(open->second.realHandle);
  open_.erase(open);
  return {};
}

Result<FileIdentity> OverlayHost::identity(int handle) {
  PALVERIN_TRY_ASSIGN(const File* file, fileOf(handle));
  if (file->source) return real_.identityOf(*file->source);
  return FileIdentity{0, file->made};
}

Result<bool> OverlayHost::exists(const DosName& name) {
  if (!files_.contains(keyOf(name))) return real_.exists(name);
  return files_.at(keyOf(name)).present;
}

Result<FileIdentity> OverlayHost::identityOf(const DosName& name) {
  const auto file = files_.find(keyOf(name));
  if (file == files_.end()) return real_.identityOf(name);
  // Must come before the lines below: a gone entry has no source and would pass for a file with
  // identity 0, 0.
  if (!file->second.present) return fail(FailureKind::FileNotFound);
  if (file->second.source) return real_.identityOf(*file->second.source);
  return FileIdentity{0, file->second.made};
}

Result<bool> OverlayHost::isLink(const DosName& name) {
  if (files_.contains(keyOf(name))) return false;
  return real_.isLink(name);
}

Result<EntryKind> OverlayHost::kindOf(const DosName& name) { return kindNow(name); }

Result<void> OverlayHost::remove(const DosName& name) {
  PALVERIN_TRY_ASSIGN(File * file, taken(name));
  if (!file->present) return fail(FailureKind::FileNotFound);
  *file = gone();
  return {};
}

// The entry moves whole, so real bytes are still read from `source` under their old name. Whatever
// stood at `to` is replaced without a check.
Result<void> OverlayHost::rename(const DosName& from, const DosName& to) {
  PALVERIN_TRY_ASSIGN(File * source, taken(from));
  if (!source->present) return fail(FailureKind::FileNotFound);
  File moved = std::move(*source);
  *source = gone();
  files_.insert_or_assign(keyOf(to), std::move(moved));
  return {};
}

// Unlike `rename`, refuses a taken destination and, when `only` is given, a file of another
// identity. Both checks come before any change.
Result<void> OverlayHost::moveFile(const DosName& from, const DosName& to, std::optional<FileIdentity> only) {
  PALVERIN_TRY_ASSIGN(const EntryKind there, kindNow(to));
  if (there != EntryKind::Missing) return fail(FailureKind::FileAlreadyExists);
  if (only) {
    PALVERIN_TRY_ASSIGN(const FileIdentity standing, identityOf(from));
    if (standing != *only) return fail(FailureKind::PathFileAccessError);
  }
  return rename(from, to);
}

Result<void> OverlayHost::syncDirectoryOf(const DosName& name) {
  (void)name;
  return {};
}

Result<void> OverlayHost::makeDirectory(const DosName& name) {
  PALVERIN_TRY_ASSIGN(const EntryKind kind, kindNow(name));
  // An existing directory counts as success, so the call can be repeated.
  if (kind == EntryKind::Directory) return {};
  if (kind != EntryKind::Missing) return fail(FailureKind::PathFileAccessError);
  directories_.insert(keyOf(name));
  return {};
}

Result<std::vector<HostFiles::DirectoryEntry>> OverlayHost::listDirectory(const DosName& name) {
  return real_.listDirectory(name);
}

Result<void> OverlayHost::lockDirectoryOf(const DosName& name) { return real_.lockDirectoryOf(name); }

Result<void> OverlayHost::copyPermissions(const DosName& from, const DosName& to) {
  (void)from;
  (void)to;
  return {};
}

Result<std::optional<std::string>> OverlayHost::contentsOf(const DosName& name) {
  PALVERIN_TRY_ASSIGN(const EntryKind kind, kindNow(name));
  // A missing name or a directory yields an empty optional, not a failure.
  if (kind != EntryKind::File) return std::optional<std::string>{};
  PALVERIN_TRY_ASSIGN(const HostFile file, open(name, HostOpen::Read));
  std::string bytes;
  Result<std::uint64_t> size = length(file.handle);
  if (size) {
    bytes.resize(static_cast<std::size_t>(*size));
    const Result<std::size_t> read = readAt(file.handle, 0, bytes);
    // The read's failure is carried in `size`, so the handle is closed before either error is
    // returned.
    if (!read) size = fail(read.error());
  }
  (void)close(file.handle);
  PALVERIN_TRY(size);
  return std::optional<std::string>{std::move(bytes)};
}

}  // namespace palverin
