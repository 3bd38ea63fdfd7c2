#pragma once
// The text screen: 25 rows of 80 cells, and where the cursor is shown.

#include <array>
#include <cstddef>
#include <cstdint>

namespace palverin {

inline constexpr std::uint8_t kNormalAttribute = 0x07;  // light grey on black

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = kNormalAttribute;
  friend constexpr bool operator==(Cell, Cell) = default;
};

struct Screen {
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  std::array<Cell, kRows * kColumns> cells{};
  int cursorRow = 1;     // 1-based; where the visible cursor stands
  int cursorColumn = 1;  // 1 to 80 (a pending wrap shows in column 80)

  Cell& at(int row, int column) { return cells[indexOf(row, column)]; }
  const Cell& at(int row, int column) const { return cells[indexOf(row, column)]; }

 private:
  // Rows and columns are 1-based and inside the screen.
  static constexpr std::size_t indexOf(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
};

}  // namespace palverin
