#include "platform/directory_table.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include "files/dos_name.h"
#include "platform/case_lookup.h"
#include "platform/interrupted_calls.h"

namespace palverin {
namespace {

// A directory that keeps changing while it is read is read a few times more;
// after that the last reading answers, and is not kept.
constexpr int kReadAttempts = 4;

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

unsigned char folded(char c) { return static_cast<unsigned char>(upperCaseLetter(c)); }

bool equalWithoutCase(std::string_view entry, std::string_view upperCase) {
  return entry.size() == upperCase.size() &&
         std::equal(entry.begin(), entry.end(), upperCase.begin(),
                    [](char a, char b) { return folded(a) == folded(b); });
}

}  // namespace

bool DirectoryTables::Stamp::operator==(const Stamp& other) const {
  return device == other.device && inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
         changed.tv_nsec == other.changed.tv_nsec;
}

bool DirectoryTables::FoldedOrder::operator()(std::string_view a, std::string_view b) const {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (folded(a[i]) != folded(b[i])) return folded(a[i]) < folded(b[i]);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// The path, not a descriptor held open: a directory renamed away and another
// put in its place must not pass for the one that was read.
std::optional<DirectoryTables::Stamp> DirectoryTables::stampOf(const std::string& directory) {
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0) return std::nullopt;
  return Stamp{status.st_dev, status.st_ino, status.st_ctim};
}

DirectoryTables::~DirectoryTables() {
  if (reports_ >= 0) ::close(reports_);
}

bool DirectoryTables::stillCurrent(const Table& table, const std::optional<Stamp>& now) {
  if (!table.stamp || !now) return false;
  if (table.watch < 0) return *now == *table.stamp;
  return now->device == table.stamp->device && now->inode == table.stamp->inode;
}

bool DirectoryTables::watch(const std::string& directory, Table& table) {
  if (table.watch >= 0) return true;
  if (noReports_) return false;
  const int callersError = errno;
  const bool watching = startWatching(directory, table);
  errno = callersError;
  return watching;
}

bool DirectoryTables::startWatching(const std::string& directory, Table& table) {
  if (reports_ < 0) reports_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (reports_ < 0) {
    noReports_ = true;
    return false;
  }
  constexpr std::uint32_t kWhat =
      IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  const int watch = ::inotify_add_watch(reports_, directory.c_str(), kWhat);
  // One directory under two spellings gives one watch: that table is read
  // afresh instead of sharing the other's reports.
  if (watch < 0 || watched_.contains(watch)) return false;
  table.watch = watch;
  watched_[watch] = directory;
  return true;
}

void DirectoryTables::forget(Table& table) {
  table.stamp.reset();
  if (table.watch < 0) return;
  const int callersError = errno;
  (void)::inotify_rm_watch(reports_, table.watch);
  errno = callersError;
  watched_.erase(table.watch);
  table.watch = -1;
}

void DirectoryTables::takeReports() {
  if (reports_ < 0 || watched_.empty()) return;
  // The caller's errno is what a failure note tells; the EAGAIN that ends
  // the reports is not.
  const int callersError = errno;
  // Left uninitialised: taken on every lookup, and only the bytes a read
  // returned are looked at.
  alignas(inotify_event) std::array<char, 16 * 1024> buffer;
  for (;;) {
    const ssize_t got = ::read(reports_, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      errno = callersError;
      return;  // EAGAIN: every report is in
    }
    // Room left for another report: the queue was empty when read, and what
    // comes after this is later than the answer about to be given.
    const bool drained = static_cast<std::size_t>(got) + sizeof(inotify_event) + NAME_MAX + 1 <= buffer.size();
    for (ssize_t at = 0; at < got;) {
      inotify_event event{};
      std::memcpy(&event, buffer.data() + at, sizeof event);
      const char* const named = buffer.data() + at + sizeof event;
      const std::string_view name(named, ::strnlen(named, event.len));
      at += static_cast<ssize_t>(sizeof event + event.len);
      if ((event.mask & IN_Q_OVERFLOW) != 0) {
        // Reports were lost: nothing is trusted until read again.
        for (auto& [directory, table] : tables_) table.stamp.reset();
        continue;
      }
      const auto directory = watched_.find(event.wd);
      if (directory == watched_.end()) continue;  // a watch given up already
      Table& table = tables_[directory->second];
      if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) != 0) {
        forget(table);
      } else if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
        table.entries.emplace(name);
      } else if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
        if (const auto gone = table.entries.find(name); gone != table.entries.end()) table.entries.erase(gone);
      }
    }
    if (drained) {
      errno = callersError;
      return;
    }
  }
}

// Complete only when nothing changed the directory from before the reading
// to after it, or when the host reports every change from before the reading
// on: those the reading missed are entered as the reports come in.
bool DirectoryTables::read(const std::string& directory, Table& table) {
  table.stamp.reset();
  const bool reported = watch(directory, table);
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    const std::optional<Stamp> before = stampOf(directory);
    std::unique_ptr<DIR, DirectoryCloser> stream(openDirectoryStream(directory));
    if (!before || !stream) {
      table.entries.clear();
      return false;
    }
    ++table.reads;
    std::set<std::string, FoldedOrder> entries;
    errno = 0;
    while (const dirent* entry = ::readdir(stream.get())) entries.emplace(entry->d_name);
    const bool whole = errno == 0;
    table.entries = std::move(entries);
    if (!whole) return true;  // what was read answers; the next lookup reads again
    if (reported) {
      // What changed while it was read is in the reports, taken in next.
      takeReports();
      if (table.watch >= 0) table.stamp = before;
      return true;
    }
    if (stampOf(directory) == before) {
      table.stamp = before;
      return true;
    }
  }
  return true;
}

DirectoryTables::Table* DirectoryTables::currentTable(const std::string& directory) {
  takeReports();
  auto found = tables_.find(directory);
  if (found == tables_.end()) found = tables_.emplace(directory, Table{}).first;
  Table& table = found->second;
  if (stillCurrent(table, stampOf(directory))) return &table;
  if (table.stamp) forget(table);  // another directory in its place: its own reports
  return read(directory, table) ? &table : nullptr;
}

std::optional<std::string> DirectoryTables::lowestMatch(const Table& table, std::string_view upperCase) {
  // The upper-case spelling sorts before every other spelling of the same name.
  const std::string key = upperCaseLetters(upperCase);
  const auto candidate = table.entries.lower_bound(std::string_view(key));
  if (candidate == table.entries.end() || !equalWithoutCase(*candidate, key)) return std::nullopt;
  return *candidate;
}

std::optional<std::string> DirectoryTables::findWithoutCase(const std::string& directory,
                                                            std::string_view upperCase, bool* directoryThere) {
  Table* table = currentTable(directory);
  if (directoryThere != nullptr) *directoryThere = table != nullptr;
  if (table == nullptr) return std::nullopt;
  std::optional<std::string> match = lowestMatch(*table, upperCase);
  if (!match || entryPresent(joinPath(directory, *match))) return match;
  // Gone although the change time did not show it: never opened under a name
  // it no longer has. Read again and look once more.
  table->stamp.reset();
  table = currentTable(directory);
  if (table == nullptr) return std::nullopt;
  match = lowestMatch(*table, upperCase);
  if (match && !entryPresent(joinPath(directory, *match))) return std::nullopt;
  return match;
}

std::vector<std::string> DirectoryTables::entriesMatching(const std::string& directory,
                                                          bool (*matches)(std::string_view)) {
  std::vector<std::string> names;
  if (const Table* table = currentTable(directory)) {
    for (const std::string& entry : table->entries)
      if (matches(entry)) names.push_back(entry);
  }
  return names;
}

DirectoryTables::OwnChange DirectoryTables::beginChange(const std::string& directory) {
  OwnChange change;
  change.directory_ = directory;
  return change;
}

void DirectoryTables::endChange(const OwnChange& change) {
  const auto found = tables_.find(change.directory_);
  if (found == tables_.end()) return;
  Table& table = found->second;
  if (table.watch < 0) {
    // Without reports a change time cannot tell this change from another
    // one made at the same moment: read again.
    table.stamp.reset();
    return;
  }
  // Entered now for the lookups that come before the reports are taken in;
  // the reports then say the same.
  for (const std::string& entry : change.removed_) {
    if (const auto gone = table.entries.find(std::string_view(entry)); gone != table.entries.end())
      table.entries.erase(gone);
  }
  for (const std::string& entry : change.added_) table.entries.emplace(entry);
}

std::size_t DirectoryTables::readsOf(const std::string& directory) const {
  const auto found = tables_.find(directory);
  return found == tables_.end() ? 0 : found->second.reads;
}

}  // namespace palverin
