/*
 * Keeps one optional host directory for each drive letter, and fills the map from environment
 * variables on top of the default for C.
 */
#include "platform/drive_map.h"

#include <cstdlib>

namespace palverin {
namespace {

// 'c' and 'C' both give 2; anything but a letter from A to Z gives -1, which callers test before
// indexing.
int indexOf(char drive) {
  if (drive >= 'a' && drive <= 'z') return drive - 'a';
  if (drive >= 'A' && drive <= 'Z') return drive - 'A';
  return -1;
}

}  // namespace

DriveMap::DriveMap() { map('C', "/"); }

void DriveMap::map(char drive, std::string hostDirectory) {
  const int index = indexOf(drive);
  // An invalid letter or an empty directory changes nothing, so an earlier mapping stays.
  if (index < 0 || hostDirectory.empty()) return;
  roots_[static_cast<std::size_t>(index)] = std::move(hostDirectory);
}

std::optional<std::string> DriveMap::rootOf(char drive) const {
  const int index = indexOf(drive);
  if (index < 0) return std::nullopt;
  return roots_[static_cast<std::size_t>(index)];
}

DriveMap driveMapFrom(const std::function<const char*(const char*)>& lookup) {
  DriveMap drives;
  std::string variable = "PALVERIN_DRIVE_?";
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    variable.back() = letter;
    // A variable set to nothing counts as unset, so C then keeps "/".
    if (const char* value = lookup(variable.c_str()); value != nullptr && *value != '\0')
      drives.map(letter, value);
  }
  return drives;
}

DriveMap driveMapFromEnvironment() {
  return driveMapFrom([](const char* name) { return std::getenv(name); });
}

}  // namespace palverin
