#pragma once
// A member's data file read whole on the review's screen, a page at a time,
// and two members' files compared: side by side, or as the lines each has
// that the other lacks.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "commands/review_screen.h"
#include "console/key.h"
#include "console/screen.h"

namespace palverin {

// A title on row 1, 23 lines on rows 2 to 24, the keys on row 25.
struct Pages {
  std::string title;
  std::vector<std::string> lines;
  std::string none;  // on row 2 when there are no lines
  std::string keys;
  char otherView = 0;         // the key to the other way of showing the same (D, S)
  int dividerColumn = 0;      // side by side: the column between the two files
  std::vector<bool> differ;   // side by side: by line, the two sides differ
};

inline constexpr std::size_t kPageLines = 23;

void drawPages(Screen& screen, const Pages& pages, std::size_t top);
// Where the page starts after a paging key (Up, Down, PgUp, PgDn, Home,
// End); nothing when the key is none of them.
[[nodiscard]] std::optional<std::size_t> pagedTop(const Pages& pages, std::size_t top, Key key);

// A member's index entry and its data file read whole.
struct MemberFile {
  const IndexEntry& entry;
  const MemberFiles::Facts& facts;
};

[[nodiscard]] Pages filePages(MemberFile member);
[[nodiscard]] Pages sideBySide(MemberFile left, MemberFile right);
[[nodiscard]] Pages linesLacking(MemberFile left, MemberFile right);

}  // namespace palverin
