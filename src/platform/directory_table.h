#pragma once
// The names of each host directory, read once and kept in a case-folded
// table, so that a name not found by its exact spelling costs a lookup
// instead of a pass over a directory of tens of thousands of files.
//
// A table is kept current by the host's own word: before a directory is
// read, the host is asked to report every entry made, removed or renamed in
// it from then on (inotify), and the reports are taken in before the table
// answers. So the program's own changes and anyone else's are entered alike,
// whenever they happen, a change made while the program makes its own
// included; nothing is taken from a change time. A table is trusted only
// while the directory is the one that was read (device and inode, one stat)
// and no report was lost; else it is read again. Where the host gives no
// reports, a table is trusted only while the directory's change time is
// what it was when the table was read, and the program's own change makes it
// read again. A name the table offers is always confirmed on the host before
// it is used.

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

// Whether a directory's tables take the host's reports of its changes. Each
// report channel costs its process about 10 ms when it ends (the kernel waits
// out the readers of its watches), which a short-lived process that makes a
// few changes of its own, such as the interpreter, pays for nothing.
enum class ChangeReports {
  taken,
  notTaken,  // change times only: a table is read again after any change
};

class DirectoryTables {
 public:
  // The entry of `directory` that equals `upperCase` when letters a to z are
  // compared without case, the lowest in byte order when several do; nothing
  // when none does or the directory cannot be read. An entry is only given
  // once the host confirms it is there.
  // `directoryThere`, when given, says whether the directory was there to answer.
  [[nodiscard]] std::optional<std::string> findWithoutCase(const std::string& directory,
                                                           std::string_view upperCase,
                                                           bool* directoryThere = nullptr);

  // The entries of `directory` that `matches` accepts.
  [[nodiscard]] std::vector<std::string> entriesMatching(const std::string& directory,
                                                         bool (*matches)(std::string_view));

  // A change the program makes to a directory itself: begun just before it,
  // ended once it is done. Ending it enters the change in a table the host
  // reports on (the report, when taken in, says the same); a table without
  // reports is read again when next needed. A change that fails is simply
  // not ended.
  class OwnChange {
   public:
    void added(std::string_view entry) { added_.emplace_back(entry); }
    void removed(std::string_view entry) { removed_.emplace_back(entry); }

   private:
    friend class DirectoryTables;
    std::string directory_;
    std::vector<std::string> added_;
    std::vector<std::string> removed_;
  };
  [[nodiscard]] OwnChange beginChange(const std::string& directory);
  void endChange(const OwnChange& change);

  // How many times `directory` has been read.
  [[nodiscard]] std::size_t readsOf(const std::string& directory) const;

  explicit DirectoryTables(ChangeReports reports = ChangeReports::taken)
      : noReports_(reports == ChangeReports::notTaken) {}
  ~DirectoryTables();
  DirectoryTables(const DirectoryTables&) = delete;
  DirectoryTables& operator=(const DirectoryTables&) = delete;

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
    int watch = -1;              // the host's reports on it; -1: none
    std::size_t reads = 0;
  };

  [[nodiscard]] static std::optional<Stamp> stampOf(const std::string& directory);
  // The table of `directory`, read again unless it is current; nothing when
  // the directory cannot be read.
  [[nodiscard]] Table* currentTable(const std::string& directory);
  bool read(const std::string& directory, Table& table);
  // Still the directory that was read, by its stamp (by its identity alone
  // where the host reports on it).
  [[nodiscard]] static bool stillCurrent(const Table& table, const std::optional<Stamp>& now);
  // The host's reports on `directory` from now on; false where it gives none.
  bool watch(const std::string& directory, Table& table);
  bool startWatching(const std::string& directory, Table& table);
  void forget(Table& table);
  // Every report so far, entered in its table.
  void takeReports();
  [[nodiscard]] static std::optional<std::string> lowestMatch(const Table& table, std::string_view upperCase);

  std::map<std::string, Table, std::less<>> tables_;
  int reports_ = -1;      // the host's report channel, made at the first reading
  bool noReports_ = false;  // the host gave none: change times only
  std::map<int, std::string> watched_;  // a report's watch -> its directory
};

}  // namespace palverin
