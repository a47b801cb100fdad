// SPDX-License-Identifier: MIT
#include "platform/terminal_display.h"

#include <cstdio>

#include "screen/code_page.h"

namespace indemnity::platform {
namespace {

// The PC's colour order (blue before red) against the terminal's (red before blue).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

TerminalDisplay::TerminalDisplay(TerminalOutput& terminal) : terminal_(terminal) {}

void TerminalDisplay::MoveTo(int row, int column) {
  if (row == at_row_ && column == at_column_) return;
  char move[24];
  std::snprintf(move, sizeof move, "\x1b[%d;%dH", row, column);
  frame_ += move;
  at_row_ = row;
  at_column_ = column;
}

void TerminalDisplay::SetAttribute(std::uint8_t attribute) {
  if (attribute == attribute_) return;
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  char sgr[32];
  std::snprintf(sgr, sizeof sgr, "\x1b[0;%d;%d%sm",
                foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8],
                40 + kAnsiColour[background], (attribute & 0x80) ? ";5" : "");
  frame_ += sgr;
  attribute_ = attribute;
}

void TerminalDisplay::DrawCell(int row, int column, const Cell& cell) {
  MoveTo(row, column);
  SetAttribute(cell.attribute);
  AppendGlyph(frame_, cell.code);
  shown_.At(row, column) = cell;
  stale_[static_cast<std::size_t>((row - 1) * kColumns + column - 1)] = false;
  // Without automatic wrap the terminal's cursor stays on the last column.
  if (column < kColumns)
    ++at_column_;
  else
    at_row_ = at_column_ = 0;
}

void TerminalDisplay::Sync(const CellGrid& grid) {
  grid_ = &grid;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = grid.At(row, column);
      const auto index = static_cast<std::size_t>((row - 1) * kColumns + column - 1);
      if (!stale_[index] && shown_.At(row, column) == cell) continue;
      // A short run of unchanged cells costs less drawn again than skipped with a move.
      if (at_row_ == row && at_column_ < column && column - at_column_ <= 3) {
        for (int c = at_column_; c < column; ++c) {
          const auto i = static_cast<std::size_t>((row - 1) * kColumns + c - 1);
          if (stale_[i] || shown_.At(row, c).attribute != cell.attribute) break;
          DrawCell(row, c, shown_.At(row, c));
        }
      }
      DrawCell(row, column, cell);
    }
  }
}

void TerminalDisplay::WindowScrolled(std::uint8_t attribute) {
  // A line feed on the bottom row of the scroll region moves rows 1 to 24 up and blanks
  // row 24 in the current colours.
  SetAttribute(attribute);
  MoveTo(kWindowRows, 1);
  frame_ += '\n';
  shown_.ScrollWindow(attribute);
  for (int row = 1; row < kWindowRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const auto index = static_cast<std::size_t>((row - 1) * kColumns + column - 1);
      stale_[index] = stale_[index + kColumns];
    }
  for (int column = 1; column <= kColumns; ++column)
    stale_[static_cast<std::size_t>((kWindowRows - 1) * kColumns + column - 1)] = false;
}

void TerminalDisplay::Cleared(std::uint8_t attribute) {
  SetAttribute(attribute);
  frame_ += "\x1b[H\x1b[2J";
  at_row_ = at_column_ = 1;
  shown_.Fill(attribute);
  stale_.fill(false);
}

void TerminalDisplay::Bell() { frame_ += '\a'; }

void TerminalDisplay::Show(const CellGrid& grid, CursorState cursor) {
  Sync(grid);
  cursor_ = cursor;
  // A scroll owed after the last cell of row 24 shows the cursor on that last cell.
  const int column = cursor.column == 0 ? kColumns : cursor.column;
  if (cursor.visible) {
    MoveTo(cursor.row, column);
    if (!cursor_shown_) frame_ += "\x1b[?25h";
  } else if (cursor_shown_) {
    frame_ += "\x1b[?25l";
  }
  cursor_shown_ = cursor.visible;
  terminal_.SetFinalCursor(cursor.row, column);
  if (frame_.empty()) return;
  terminal_.Write(frame_);
  frame_.clear();
}

void TerminalDisplay::Repaint() {
  if (grid_ == nullptr) return;
  // A change of size may reset the scroll region, which also sends the cursor home.
  frame_ += "\x1b[1;24r";
  at_row_ = at_column_ = 0;
  attribute_ = -1;
  Cleared(grid_->At(1, 1).attribute);
  stale_.fill(true);
  Show(*grid_, cursor_);
}

}  // namespace indemnity::platform
