// SPDX-License-Identifier: MIT
#include "web/web_display.h"

namespace indemnity::web {
namespace {

bool SameRow(const CellGrid& a, const CellGrid& b, int row) {
  for (int column = 1; column <= kColumns; ++column)
    if (!(a.At(row, column) == b.At(row, column))) return false;
  return true;
}

}  // namespace

void WebDisplay::Show(const CellGrid& grid, CursorState cursor) {
  for (int row = 1; row <= kRows; ++row) {
    // Before the first paint, shown_ does not describe the page, so every row is sent.
    if (painted_ && SameRow(grid, shown_, row)) continue;
    page_.ShowRow(row, RowRuns(grid, row));
  }
  shown_ = grid;
  painted_ = true;
  // Replaced before the comparison, so raw columns that show alike send no update.
  cursor.column = cursor.ShownColumn();
  // cursor_ starts at row 0, outside 1 to 25, so the first call sends the cursor.
  if (cursor.row != cursor_.row || cursor.column != cursor_.column ||
      cursor.visible != cursor_.visible)
    page_.ShowCursor(cursor);
  cursor_ = cursor;
}

}  // namespace indemnity::web
