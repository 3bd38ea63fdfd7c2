#pragma once
// A temporary ledger directory for tests: a fresh host directory that is both
// the working directory and the root of drive C:, with the host files and the
// open-file table over it, and helpers that write and read files as raw bytes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_table.h"
#include "platform/drive_map.h"
#include "platform/host_file_system.h"

namespace palverin::testing {

class LedgerDir {
 public:
  LedgerDir() : root_(makeRoot()), host_(root_.string(), drives(root_)), files_(host_) {}
  ~LedgerDir() {
    (void)files_.closeAllFiles();
    std::error_code ignored;
    // Read-only files and directories made by a test must not block the cleanup.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  LedgerDir(const LedgerDir&) = delete;
  LedgerDir& operator=(const LedgerDir&) = delete;

  [[nodiscard]] const std::filesystem::path& root() const { return root_; }
  [[nodiscard]] std::filesystem::path path(std::string_view relative) const { return root_ / relative; }
  [[nodiscard]] PosixHostFiles& host() { return host_; }
  [[nodiscard]] FileTable& files() { return files_; }

  // Writes `bytes` as the whole content of `relative`, making its directories.
  void write(std::string_view relative, std::string_view bytes) const {
    const auto target = path(relative);
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  [[nodiscard]] std::string read(std::string_view relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  [[nodiscard]] bool exists(std::string_view relative) const {
    return std::filesystem::exists(path(relative));
  }
  void makeDirectory(std::string_view relative) const { std::filesystem::create_directories(path(relative)); }
  // DOS's read-only attribute: no write permission bit at all.
  void makeReadOnly(std::string_view relative) const {
    std::filesystem::permissions(path(relative),
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  }
  // The names in the directory, sorted: shows that no second file appeared.
  [[nodiscard]] std::vector<std::string> entries(std::string_view relative = "") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path(relative)))
      names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
  }

 private:
  static std::filesystem::path makeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "palverin-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
    return std::filesystem::canonical(pattern);
  }
  static DriveMap drives(const std::filesystem::path& root) {
    DriveMap map;
    map.map('C', root.string());
    return map;
  }

  std::filesystem::path root_;
  PosixHostFiles host_;
  FileTable files_;
};

// A fixture with a fresh ledger directory for each test.
class LedgerDirTest : public ::testing::Test {
 protected:
  LedgerDir dir;
  FileTable& files = dir.files();
};

// The value of a result that must have succeeded; the test stops otherwise.
#define PALVERIN_ASSERT_OK_AND_ASSIGN(target, expr)                                         \
  auto target##_result_ = (expr);                                                           \
  ASSERT_TRUE(target##_result_.has_value())                                                 \
      << #expr << " failed with " << static_cast<int>(target##_result_.error());            \
  auto target = std::move(*target##_result_)

}  // namespace palverin::testing
