// SPDX-License-Identifier: MIT
// The screen's cells in memory: the truth that every display mirrors.
#pragma once

#include <array>
#include <cstdint>

namespace indemnity {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kWindowRows = 24;  // rows 1 to 24 scroll; row 25 stands apart

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class CellGrid {
 public:
  // Rows and columns count from 1.
  Cell& At(int row, int column) { return cells_[Index(row, column)]; }
  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }

  void Fill(std::uint8_t attribute) { cells_.fill(Cell{' ', attribute}); }

  // Rows 2 to 24 move up one row, row 24 becomes blank, row 25 stays.
  void ScrollWindow(std::uint8_t attribute) {
    for (int row = 1; row < kWindowRows; ++row)
      for (int column = 1; column <= kColumns; ++column) At(row, column) = At(row + 1, column);
    for (int column = 1; column <= kColumns; ++column)
      At(kWindowRows, column) = Cell{' ', attribute};
  }

  friend bool operator==(const CellGrid&, const CellGrid&) = default;

 private:
  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  std::array<Cell, kRows * kColumns> cells_{};
};

// Where the display's cursor goes; column 0 marks a scroll owed on row 24.
struct CursorState {
  int row = 1;
  int column = 1;
  bool visible = false;
};

}  // namespace indemnity
