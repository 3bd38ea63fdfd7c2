#pragma once
// A directory held by its descriptor, so that a rename made relative to it
// lands in that directory even if a link is put in its place meanwhile.

#include <string>

#include "common/failure.h"
#include "files/host_files.h"

namespace palverin {

class DirectoryHandle {
 public:
  // `noFollow`: the last part of `path` must itself be a directory, not a link
  // to one; anything else there is PathFileAccessError.
  [[nodiscard]] static Result<DirectoryHandle> open(const std::string& path, bool noFollow);

  DirectoryHandle(DirectoryHandle&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }
  DirectoryHandle& operator=(DirectoryHandle&&) = delete;
  DirectoryHandle(const DirectoryHandle&) = delete;
  DirectoryHandle& operator=(const DirectoryHandle&) = delete;
  ~DirectoryHandle();

  [[nodiscard]] int descriptor() const { return descriptor_; }
  // Whether the entry itself (not what a link names) is the regular file `file`.
  [[nodiscard]] bool holds(const std::string& entry, FileIdentity file) const;

 private:
  explicit DirectoryHandle(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

// What the entry at `path` is, the entry itself and not what a link names.
[[nodiscard]] EntryKind entryKindAt(const std::string& path);

// The last part of a path.
[[nodiscard]] std::string entryNameOf(const std::string& path);

}  // namespace palverin
