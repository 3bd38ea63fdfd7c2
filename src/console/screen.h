#pragma once
// The text screen: 25 rows of 80 cells, and where the cursor is shown.
//
// Rows are reached through a row map, so that scrolling a band of rows moves
// row numbers, not cells.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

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
  using Row = std::span<Cell, kColumns>;
  using ConstRow = std::span<const Cell, kColumns>;

  int cursorRow = 1;     // 1-based; where the visible cursor stands
  int cursorColumn = 1;  // 1 to 80 (a pending wrap shows in column 80)

  Cell& at(int row, int column) { return this->row(row)[static_cast<std::size_t>(column - 1)]; }
  [[nodiscard]] const Cell& at(int row, int column) const {
    return this->row(row)[static_cast<std::size_t>(column - 1)];
  }
  Row row(int row) { return Row(cells_.data() + storedRow(row) * kColumns, kColumns); }
  [[nodiscard]] ConstRow row(int row) const { return ConstRow(cells_.data() + storedRow(row) * kColumns, kColumns); }

  // Rows top to bottom move up by `count` (at most the band's height); the
  // rows that come in at the bottom are blank.
  void scrollUp(int top, int bottom, int count) {
    const auto first = rowMap_.begin() + (top - 1);
    if (count == 1) {  // the scroll of every line shown: one row around, no general rotation
      const std::uint8_t leaving = *first;
      std::memmove(&*first, &*first + 1, static_cast<std::size_t>(bottom - top));
      rowMap_[static_cast<std::size_t>(bottom - 1)] = leaving;
    } else {
      std::rotate(first, first + count, rowMap_.begin() + bottom);
    }
    for (int r = bottom - count + 1; r <= bottom; ++r) blank(row(r));
  }

 private:
  // One copy of a blank row, which the compiler makes a few wide stores:
  // this runs once for every line shown.
  static void blank(Row cells) {
    static constexpr std::array<Cell, kColumns> kBlankRow{};
    std::memcpy(static_cast<void*>(cells.data()), kBlankRow.data(), sizeof kBlankRow);
  }
  [[nodiscard]] std::size_t storedRow(int row) const { return rowMap_[static_cast<std::size_t>(row - 1)]; }

  std::array<Cell, kRows * kColumns> cells_{};
  std::array<std::uint8_t, kRows> rowMap_ = [] {
    std::array<std::uint8_t, kRows> map{};
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i);
    return map;
  }();
};

}  // namespace palverin
