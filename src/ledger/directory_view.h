#pragma once
// A command's view of the ledger directory: the prefix it read and the names
// of the directory's files, each made into its DOS name once for the whole
// command, and the data file of a number made the same way.

#include <string>
#include <string_view>

#include "common/failure.h"
#include "files/dos_name.h"

namespace palverin {

// A file as messages show it (prefix and name) and as the host is asked for it.
struct NamedFile {
  std::string text;
  DosName name;
};

class DirectoryView {
 public:
  // BadFileName when the prefix makes a name the name rules refuse.
  [[nodiscard]] static Result<DirectoryView> of(std::string_view prefix);

  [[nodiscard]] const std::string& prefix() const { return prefix_; }
  [[nodiscard]] const NamedFile& index() const { return index_; }
  [[nodiscard]] const NamedFile& journal() const { return journal_; }
  [[nodiscard]] const NamedFile& folder() const { return folder_; }
  // A name inside the folder, which names the folder as the directory to sync.
  [[nodiscard]] const NamedFile& inFolder() const { return inFolder_; }

  // A file kept in the undo folder.
  [[nodiscard]] Result<NamedFile> folderFile(std::string_view file) const;
  // The data file of a ledger number (as the pass used it).
  [[nodiscard]] Result<NamedFile> dataFile(std::string_view number) const;

 private:
  std::string prefix_;
  NamedFile index_;
  NamedFile journal_;
  NamedFile folder_;
  NamedFile inFolder_;
};

}  // namespace palverin
