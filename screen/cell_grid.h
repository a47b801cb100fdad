// SPDX-License-Identifier: MIT
// The screen's cells in memory: the truth that every display mirrors.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace indemnity {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kWindowRows = 24;  // rows 1 to 24 scroll; row 25 stands apart

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The grid also keeps the cells written since the display last took them in, so that a frame
// costs in proportion to what changed. Clears and scrolls are told to the display apart and are
// not recorded here.
class CellGrid {
 public:
  // Rows and columns count from 1. Writing access records the cell as changed.
  Cell& At(int row, int column) {
    const int index = Index(row, column);
    if (!changed_[static_cast<std::size_t>(index)]) {
      changed_[static_cast<std::size_t>(index)] = true;
      changes_.push_back(static_cast<std::uint16_t>(index));
    }
    return cells_[static_cast<std::size_t>(index)];
  }
  const Cell& At(int row, int column) const {
    return cells_[static_cast<std::size_t>(Index(row, column))];
  }
  const Cell& AtIndex(int index) const { return cells_[static_cast<std::size_t>(index)]; }

  void Fill(std::uint8_t attribute) { cells_.fill(Cell{' ', attribute}); }

  // Rows 2 to 24 move up one row, row 24 becomes blank, row 25 stays.
  void ScrollWindow(std::uint8_t attribute) {
    for (std::size_t i = 0; i + kColumns < kWindowRows * kColumns; ++i)
      cells_[i] = cells_[i + kColumns];
    for (std::size_t i = (kWindowRows - 1) * kColumns; i < kWindowRows * kColumns; ++i)
      cells_[i] = Cell{' ', attribute};
  }

  // The cells written since the last ForgetChanges, as indices (row - 1) * 80 + column - 1.
  const std::vector<std::uint16_t>& Changes() const { return changes_; }
  void ForgetChanges() {
    for (const std::uint16_t index : changes_) changed_[index] = false;
    changes_.clear();
  }

  friend bool operator==(const CellGrid& a, const CellGrid& b) { return a.cells_ == b.cells_; }

  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }

 private:
  std::array<Cell, kRows * kColumns> cells_{};
  std::array<bool, kRows * kColumns> changed_{};
  std::vector<std::uint16_t> changes_;
};

// Where the display's cursor goes; column 0 marks a scroll owed on row 24.
struct CursorState {
  int row = 1;
  int column = 1;
  bool visible = false;

  // The column a display shows the cursor in: a scroll owed after the last cell of row 24
  // leaves it standing in that cell.
  int ShownColumn() const { return column == 0 ? kColumns : column; }
};

}  // namespace indemnity
