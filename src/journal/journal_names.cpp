/*
 * Builds the names of moved duplicates in the undo folder and recognises them again; both
 * directions share stemOf, so a change of pattern there reaches both.
 */
#include "journal/journal_names.h"

#include <algorithm>

#include "common/text.h"

namespace palverin {

namespace {

std::string stemOf(std::uint32_t pass, std::size_t position) {
  return concat(zeroPadded(pass, 5), "-", zeroPadded(position, 2), ".");
}

}  // namespace

std::string folderFileFor(std::uint32_t pass, std::size_t position, std::size_t attempt) {
  return stemOf(pass, position) + (attempt == 0 ? std::string("DAT") : zeroPadded(attempt, 3));
}

bool isFolderFileFor(std::string_view name, std::uint32_t pass, std::size_t position) {
  const std::string stem = stemOf(pass, position);
  if (!name.starts_with(stem)) return false;
  const std::string_view extension = name.substr(stem.size());
  if (extension == "DAT") return true;
  // "000" is refused because attempt 0 is spelled "DAT"; "001" to "999" match what folderFileFor
  // gives for later attempts.
  return extension.size() == 3 && extension != "000" &&
         std::ranges::all_of(extension, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace palverin
