#include "files/dos_name.h"

#include <algorithm>
#include <string_view>

namespace palverin {
namespace {

constexpr std::string_view kRefusedCharacters = "\"+,;<=>[]|:*?";
constexpr std::size_t kMaxBaseLength = 8;
constexpr std::size_t kMaxExtensionLength = 3;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool refusedByte(char c) {
  return static_cast<unsigned char>(c) < 0x20 || kRefusedCharacters.find(c) != std::string_view::npos;
}

bool holdsRefusedByte(std::string_view part) { return std::ranges::any_of(part, refusedByte); }

// The parts between separators; empty parts (doubled separators) are skipped.
std::vector<std::string_view> splitParts(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || isSeparator(path[i])) {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Holds the last part to the file name rules and cuts a long extension; a dot
// with nothing after it is dropped, as the name means the same without it.
Result<std::string> fileNamePart(std::string_view written) {
  const std::size_t dot = written.find('.');
  if (dot != std::string_view::npos && written.find('.', dot + 1) != std::string_view::npos)
    return fail(FailureKind::BadFileName);
  const std::string_view base = written.substr(0, dot);
  if (base.empty() || base.size() > kMaxBaseLength) return fail(FailureKind::BadFileName);
  if (dot == std::string_view::npos) return std::string(base);
  const std::string_view extension = written.substr(dot + 1, kMaxExtensionLength);
  if (extension.empty()) return std::string(base);
  return std::string(base) + "." + std::string(extension);
}

}  // namespace

std::string upperCaseLetters(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), upperCaseLetter);
  return result;
}

std::string DosName::text() const {
  std::string result{drive, ':'};
  if (absolute) result += '\\';
  for (const std::string& directory : directories) result += directory + "\\";
  return result + file;
}

Result<DosName> canonicalName(std::string_view name) {
  DosName result;
  std::string_view path = name;
  if (path.size() >= 2 && path[1] == ':' && upperCaseLetter(path[0]) >= 'A' && upperCaseLetter(path[0]) <= 'Z') {
    result.drive = upperCaseLetter(path[0]);
    path.remove_prefix(2);
  }
  result.absolute = !path.empty() && isSeparator(path.front());

  // A name ending in a separator, ".", ".." or the drive names no file.
  const std::vector<std::string_view> parts = splitParts(path);
  if (parts.empty() || isSeparator(path.back()) || parts.back() == "." || parts.back() == "..")
    return fail(FailureKind::BadFileName);

  std::vector<std::string> written;
  for (std::string_view part : parts) {
    if (part == ".") continue;
    const bool canPop = !written.empty() && written.back() != "..";
    if (part == ".." && canPop) {
      written.pop_back();
    } else if (part == ".." && result.absolute) {
      // ".." at the root stays at the root, as the host resolves it.
    } else {
      written.emplace_back(part);
    }
  }

  for (const std::string& part : written) {
    if (holdsRefusedByte(part)) return fail(FailureKind::BadFileName);
  }
  PALVERIN_TRY_ASSIGN(auto file, fileNamePart(written.back()));
  written.back() = file;

  for (std::size_t i = 0; i + 1 < written.size(); ++i) result.directories.push_back(upperCaseLetters(written[i]));
  result.file = upperCaseLetters(file);
  result.writtenParts = std::move(written);
  if (result.text().size() > kMaxNameLength) return fail(FailureKind::BadFileName);
  return result;
}

}  // namespace palverin
