/*
 * Finds out what the terminal can show from the environment, the locale and the compiled terminfo
 * files. hasCursorAddressing settles the empty name and "dumb" itself, then has readEntry find the
 * file and entryHasCursorAddressing parse its bytes. Whatever cannot be found or parsed counts as
 * capable, so only a definite answer refuses a terminal.
 */
#include "platform/terminal_capabilities.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace palverin {
namespace {

constexpr int kLegacyMagic = 0432;
constexpr int kWideNumbersMagic = 01036;
constexpr int kHeaderShorts = 6;
constexpr int kCursorAddress = 10;  // `cup`, in the standard order of string capabilities

// Little-endian and signed, whatever the host's byte order: FF FF gives -1. The caller must make
// sure that offset + 1 lies within `bytes`.
int shortAt(std::string_view bytes, std::size_t offset) {
  const auto low = static_cast<unsigned char>(bytes[offset]);
  const auto high = static_cast<unsigned char>(bytes[offset + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8U)));
}

// The order is the search order, and readEntry stops at the first file that opens, so a user's own
// entry hides the system's.
std::vector<std::string> terminfoDirectories() {
  std::vector<std::string> directories;
  if (const char* own = std::getenv("TERMINFO"); own != nullptr && *own != '\0') directories.emplace_back(own);
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    directories.push_back(std::string(home) + "/.terminfo");
  if (const char* list = std::getenv("TERMINFO_DIRS"); list != nullptr) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      if (const std::string_view part = rest.substr(0, colon); !part.empty()) directories.emplace_back(part);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* system : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) directories.emplace_back(system);
  return directories;
}

std::optional<std::string> readEntry(std::string_view term) {
  const std::string name(term);
  // A slash would make the name a path leading out of the directory searched.
  if (name.find('/') != std::string::npos) return std::nullopt;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
  for (const std::string& directory : terminfoDirectories()) {
    // Entries are filed under the first character or its hex code, so "xterm" is tried as x/xterm
    // and then as 78/xterm.
    for (const std::string& sub : {std::string(1, name[0]), std::string(hex)}) {
      std::ifstream file(directory + "/" + sub + "/" + name, std::ios::binary);
      if (!file) continue;
      return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
  }
  return std::nullopt;
}

bool localeIsUtf8() {
  // A separate locale object, so the look at the user's settings leaves the program's own locale
  // unchanged.
  const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return true;  // a locale the host lacks: as the shell shows
  const char* codeset = ::nl_langinfo_l(CODESET, user);
  const bool utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  ::freelocale(user);
  return utf8;
}

}  // namespace

TerminalLook terminalLookFromEnvironment() {
  const char* noColour = std::getenv("NO_COLOR");
  return TerminalLook{noColour == nullptr || *noColour == '\0', localeIsUtf8()};
}

std::optional<bool> entryHasCursorAddressing(std::string_view entry) {
  if (entry.size() < kHeaderShorts * 2) return std::nullopt;
  const int magic = shortAt(entry, 0);
  if (magic != kLegacyMagic && magic != kWideNumbersMagic) return std::nullopt;
  const int namesSize = shortAt(entry, 2);
  const int booleans = shortAt(entry, 4);
  const int numbers = shortAt(entry, 6);
  const int strings = shortAt(entry, 8);
  if (namesSize < 0 || booleans < 0 || numbers < 0 || strings < 0) return std::nullopt;
  // With legacy numbers, 20 bytes of names, 37 booleans and 15 numbers: 12 + 20 + 37 = 69, evened
  // to 70, plus 30 gives 100 as the start of the string offsets. `cup` then stands at 100 + 20 =
  // 120, and the entry needs at least 122 bytes.
  std::size_t offset = kHeaderShorts * 2 + static_cast<std::size_t>(namesSize + booleans);
  offset += offset % 2;  // the numbers start on an even byte
  offset += static_cast<std::size_t>(numbers) * (magic == kWideNumbersMagic ? 4 : 2);
  // A table of 10 strings or fewer ends before index 10: the capability is absent, which is an
  // answer and not a malformed entry.
  if (strings <= kCursorAddress) return false;
  const std::size_t at = offset + kCursorAddress * 2;
  // The sizes come from the file itself, so a cut-off entry must be caught before the read.
  if (at + 2 > entry.size()) return std::nullopt;
  return shortAt(entry, at) >= 0;  // -1 absent, -2 cancelled
}

bool hasCursorAddressing(std::string_view term) {
  if (term.empty()) return true;
  if (term == "dumb") return false;
  const std::optional<std::string> entry = readEntry(term);
  if (!entry) return true;
  return entryHasCursorAddressing(*entry).value_or(true);
}

}  // namespace palverin
