#pragma once
// The names of each host directory, read once and kept in a case-folded
// table, so that a name not found by its exact spelling costs a lookup
// instead of a pass over a directory of tens of thousands of files.
//
// A table is trusted only while the directory's identity and change time are
// what they were when the table was last known to be complete (one stat);
// anything else changing the directory moves its change time, and the table
// is then read again before it answers. The program's own creations, renames
// and removals are entered in the table as they are made (see OwnChange).
// This leans on the change time moving with every change made after it was
// looked at, as Linux's fine-grained stamps (6.13 on) make it; with coarse
// stamps, a change by another process within the same clock tick as the
// stamp goes unseen until the directory changes again. A name the table
// offers is always confirmed on the host before it is used.

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace palverin {

class DirectoryTables {
 public:
  // The entry of `directory` that equals `upperCase` when letters a to z are
  // compared without case, the lowest in byte order when several do; nothing
  // when none does or the directory cannot be read. An entry is only given
  // once the host confirms it is there.
  [[nodiscard]] std::optional<std::string> findWithoutCase(const std::string& directory,
                                                           std::string_view upperCase);

  // The entries of `directory` that `matches` accepts.
  [[nodiscard]] std::vector<std::string> entriesMatching(const std::string& directory,
                                                         bool (*matches)(std::string_view));

  // A change the program makes to a directory itself: begun just before it,
  // ended once it is done. Ending it enters the change in the table when the
  // table was current when the change began; otherwise the table is read
  // again when next needed. A change that fails is simply not ended.
  class OwnChange {
   public:
    void added(std::string_view entry) { added_.emplace_back(entry); }
    void removed(std::string_view entry) { removed_.emplace_back(entry); }

   private:
    friend class DirectoryTables;
    std::string directory_;
    bool current_ = false;
    std::vector<std::string> added_;
    std::vector<std::string> removed_;
  };
  [[nodiscard]] OwnChange beginChange(const std::string& directory);
  void endChange(const OwnChange& change);

  // How many times `directory` has been read.
  [[nodiscard]] std::size_t readsOf(const std::string& directory) const;

 private:
  // What says whether a directory is still the one the table was read from.
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    [[nodiscard]] bool operator==(const Stamp& other) const;
  };
  // Entries ordered by their case-folded form first, then by their bytes, so
  // that all spellings of one name lie together, lowest first.
  struct FoldedOrder {
    using is_transparent = void;
    [[nodiscard]] bool operator()(std::string_view a, std::string_view b) const;
  };
  struct Table {
    std::set<std::string, FoldedOrder> entries;
    std::optional<Stamp> stamp;  // none: not known to be complete
    std::size_t reads = 0;
  };

  [[nodiscard]] static std::optional<Stamp> stampOf(const std::string& directory);
  // The table of `directory`, read again unless it is current; nothing when
  // the directory cannot be read.
  [[nodiscard]] Table* currentTable(const std::string& directory);
  static bool read(const std::string& directory, Table& table);
  [[nodiscard]] static std::optional<std::string> lowestMatch(const Table& table, std::string_view upperCase);

  std::map<std::string, Table, std::less<>> tables_;
};

}  // namespace palverin
