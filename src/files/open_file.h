#pragma once
// One entry of the open-file table. Shared by the parts of FileTable's
// implementation (file_table*.cpp); nothing outside src/files sees it.

#include <cstdint>
#include <vector>

#include "files/dos_name.h"
#include "files/file_table.h"
#include "files/host_files.h"
#include "files/line_ends.h"
#include "files/read_ahead.h"

namespace palverin {

enum class OpenMode : std::uint8_t { Closed, Reading, Writing, Appending, Record };

struct OpenFile {
  OpenMode mode = OpenMode::Closed;
  std::uint32_t generation = 0;
  DosName name;
  FileIdentity identity;
  HostFile host;

  // Text files: a buffer of kTextBufferSize when reading (over the read-ahead
  // window), a block of kWriteBlockSize when writing or appending. Reading: bytes [next, filled) are still to be taken, and
  // `offset` is where the next refill reads. Writing: bytes [0, filled) wait
  // to be written at `offset`.
  std::vector<char> buffer;
  std::size_t filled = 0;
  std::size_t next = 0;
  std::uint64_t offset = 0;
  LineEnds<kTextBufferSize> stops;  // reading: where the line ends are in [0, filled)
  bool ended = false;  // the end-of-file mark or the physical end has been met
  WriteWatcher* watcher = nullptr;  // sees each block written out

  // Record files: the record buffer, its length fixed at opening.
  std::vector<char> record;

  // Under text files open for reading and under record files.
  ReadAhead ahead;
};

// As many as DOS gives a program by default, less the five standard handles.
inline constexpr int kMaxOpenFiles = 15;

// Looked up on every line read or written: defined here, where the table's
// implementation sees it inline.
inline OpenFile& FileTable::slotAt(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }

inline OpenFile* FileTable::slotOf(int slot, std::uint32_t generation) const {
  if (slot < 0 || slot >= kMaxOpenFiles) return nullptr;
  OpenFile& open = slotAt(slot);
  if (open.mode == OpenMode::Closed || open.generation != generation) return nullptr;
  return &open;
}

// The text-file helpers, shared by opening, closing and the text operations.
// Writes out the bytes waiting in the buffer of a file open for writing.
[[nodiscard]] Result<void> writeOutBuffer(HostFiles& host, OpenFile& file);

}  // namespace palverin
