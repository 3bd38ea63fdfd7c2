#pragma once
// DOS file names: the canonical form and the rules a name must keep.

#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"

namespace palverin {

// A name in canonical form: drive, whether it starts at the drive's root,
// and its parts with "." and ".." resolved and letters in upper case. A
// relative name keeps its leading ".." parts: the current directory of a drive
// stands outside the DOS name space (it is the host's working directory).
struct DosName {
  char drive = 'C';
  bool absolute = false;
  std::vector<std::string> directories;
  std::string file;  // the last part: at most 8 characters, a dot, at most 3

  // The parts (directories, then the file) as they were written, before the
  // letters were raised: the host lookup tries these first. Not part of the
  // name's identity; empty for a name built from parts.
  std::vector<std::string> writtenParts;

  // "C:\LEDGERS\LEDGER.NDX", or "C:LEDGER.NDX" for a name relative to the
  // drive's current directory.
  [[nodiscard]] std::string text() const;

  friend bool operator==(const DosName& a, const DosName& b) {
    return a.drive == b.drive && a.absolute == b.absolute && a.directories == b.directories &&
           a.file == b.file;
  }
};

inline constexpr std::size_t kMaxNameLength = 129;

// The one case rule of names: the letters a to z become upper case, no other byte changes.
[[nodiscard]] constexpr char upperCaseLetter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
[[nodiscard]] std::string upperCaseLetters(std::string_view text);

// Brings `name` into canonical form and holds it to the name rules; fails with
// BadFileName when it breaks them.
[[nodiscard]] Result<DosName> canonicalName(std::string_view name);

}  // namespace palverin
