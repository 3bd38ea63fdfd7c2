#include "platform/directory_table.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "files/dos_name.h"
#include "platform/case_lookup.h"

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

// Complete only when nothing changed the directory from before the reading
// to after it; a change after that moves the change time past the stamp.
bool DirectoryTables::read(const std::string& directory, Table& table) {
  table.stamp.reset();
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    const std::optional<Stamp> before = stampOf(directory);
    std::unique_ptr<DIR, DirectoryCloser> stream(::opendir(directory.c_str()));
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
    if (stampOf(directory) == before) {
      table.stamp = before;
      return true;
    }
  }
  return true;
}

DirectoryTables::Table* DirectoryTables::currentTable(const std::string& directory) {
  auto found = tables_.find(directory);
  if (found == tables_.end()) found = tables_.emplace(directory, Table{}).first;
  Table& table = found->second;
  if (table.stamp && stampOf(directory) == table.stamp) return &table;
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
                                                            std::string_view upperCase) {
  Table* table = currentTable(directory);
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
  const auto found = tables_.find(directory);
  // Without a table there is nothing to keep current, and nothing to stat.
  if (found != tables_.end() && found->second.stamp)
    change.current_ = stampOf(directory) == found->second.stamp;
  return change;
}

void DirectoryTables::endChange(const OwnChange& change) {
  const auto found = tables_.find(change.directory_);
  if (found == tables_.end()) return;
  Table& table = found->second;
  if (!change.current_ || !table.stamp) {
    table.stamp.reset();
    return;
  }
  for (const std::string& entry : change.removed_) {
    if (const auto gone = table.entries.find(std::string_view(entry)); gone != table.entries.end())
      table.entries.erase(gone);
  }
  for (const std::string& entry : change.added_) table.entries.emplace(entry);
  table.stamp = stampOf(change.directory_);
}

std::size_t DirectoryTables::readsOf(const std::string& directory) const {
  const auto found = tables_.find(directory);
  return found == tables_.end() ? 0 : found->second.reads;
}

}  // namespace palverin
