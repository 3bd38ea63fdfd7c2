#pragma once
// Which host directory stands for the root of each DOS drive.

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace palverin {

class DriveMap {
 public:
  // Drive C: is the host's "/" until mapped otherwise; other drives are unmapped.
  DriveMap();
  void map(char drive, std::string hostDirectory);
  // The host directory of the drive's root, if the drive is mapped.
  [[nodiscard]] std::optional<std::string> rootOf(char drive) const;

 private:
  std::array<std::optional<std::string>, 26> roots_;
};

// PALVERIN_DRIVE_<letter> names the host directory of that drive, for example
// PALVERIN_DRIVE_A=/mnt/floppy; PALVERIN_DRIVE_C replaces the default "/".
// `lookup` reads one environment variable (nullptr when unset).
[[nodiscard]] DriveMap driveMapFrom(const std::function<const char*(const char*)>& lookup);
[[nodiscard]] DriveMap driveMapFromEnvironment();

}  // namespace palverin
