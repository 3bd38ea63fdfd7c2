#pragma once
// Texts put straight into the cells of a whole-screen view (the review and
// its pages), cut at the right edge.

#include <string_view>

#include "console/screen.h"

namespace palverin {

inline void put(Screen& screen, int row, int column, std::string_view text) {
  for (const char c : text) {
    if (column > Screen::kColumns) return;
    screen.at(row, column++).code = static_cast<std::uint8_t>(c);
  }
}

inline void putRight(Screen& screen, int row, std::string_view text) {
  put(screen, row, Screen::kColumns + 1 - static_cast<int>(text.size()), text);
}

inline void clearScreen(Screen& screen) {
  for (int row = 1; row <= Screen::kRows; ++row) std::ranges::fill(screen.row(row), Cell{});
}

}  // namespace palverin
