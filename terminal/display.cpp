// SPDX-License-Identifier: MIT
#include "terminal/display.h"

#include <algorithm>

#include "screen/control_codes.h"
#include "terminal/sequences.h"

namespace indemnity {
namespace {

constexpr int kCells = kRows * kColumns;

int RowOf(int index) { return index / kColumns + 1; }
int ColumnOf(int index) { return index % kColumns + 1; }

}  // namespace

const TerminalCharset& TerminalDisplay::DefaultCharset() {
  static const TerminalCharset utf8;
  return utf8;
}

TerminalDisplay::TerminalDisplay(TerminalOutput& terminal, TerminalCapabilities capabilities,
                                 const TerminalCharset& charset)
    : terminal_(terminal),
      capabilities_(capabilities),
      charset_(charset),
      rows_(std::min(terminal.Rows(), kRows)) {
  cursor_shown_ = 0;  // the terminal's start hid it
  pending_list_.reserve(kCells);
}

void TerminalDisplay::Mark(int index) {
  if (pending_[static_cast<std::size_t>(index)]) return;
  pending_[static_cast<std::size_t>(index)] = true;
  pending_list_.push_back(static_cast<std::uint16_t>(index));
}

void TerminalDisplay::Sync(const CellGrid& grid) {
  grid_ = &grid;
  for (const std::uint16_t index : grid.Changes()) Mark(index);
}

// The cheapest way along one row from column `from` (known) to `to`: write the cells between
// again, step back with BS, return with CR, or move by a count.
std::string TerminalDisplay::Horizontal(int row, int from, int to) const {
  std::string best;
  if (from == to) return best;
  sequence::AppendCursorMove(best, to > from ? to - from : from - to,
                             to > from ? sequence::CursorMove::kCuf : sequence::CursorMove::kCub);
  auto consider = [&best](const std::string& candidate) {
    if (candidate.size() < best.size()) best = candidate;
  };
  if (to < from) {
    if (from - to <= 3)
      consider(std::string(static_cast<std::size_t>(from - to), control::kBackspace));
    if (to == 1) consider(std::string(1, control::kCarriageReturn));
  } else {
    std::string again;
    for (int column = from; column < to && again.size() < best.size(); ++column) {
      const int index = CellGrid::Index(row, column);
      const Cell& cell = shown_.At(row, column);
      if (stale_[static_cast<std::size_t>(index)] || cell.attribute != attribute_) return best;
      charset_.Append(again, cell.code);
    }
    consider(again);
  }
  return best;
}

void TerminalDisplay::MoveTo(int row, int column) {
  if (row == at_row_ && column == at_column_) return;
  std::string best;
  sequence::AppendCup(best, row, column);
  if (capabilities_.relative_moves && at_row_ != 0) {
    auto consider = [&best](const std::string& candidate) {
      if (candidate.size() < best.size()) best = candidate;
    };
    if (row == at_row_) {
      consider(Horizontal(row, at_column_, column));
    } else if (row <= kWindowRows && at_row_ <= kWindowRows) {
      // Within the scroll region: line feeds (which keep the column) or a count; never a line
      // feed on row 24, which would scroll.
      std::string vertical;
      if (row > at_row_ && row - at_row_ <= 3)
        vertical.assign(static_cast<std::size_t>(row - at_row_), control::kLineFeed);
      else
        sequence::AppendCursorMove(
            vertical, row > at_row_ ? row - at_row_ : at_row_ - row,
            row > at_row_ ? sequence::CursorMove::kCud : sequence::CursorMove::kCuu);
      consider(vertical + Horizontal(row, at_column_, column));
      if (column < at_column_ || column <= 4)
        consider(std::string(1, control::kCarriageReturn) + vertical + Horizontal(row, 1, column));
    }
  }
  frame_ += best;
  at_row_ = row;
  at_column_ = column;
}

void TerminalDisplay::SetAttribute(std::uint8_t attribute) {
  if (attribute == attribute_) return;
  // Without colours the terminal's own are shown, whatever the attribute.
  if (capabilities_.colours) sequence::AppendSgr(frame_, attribute, capabilities_.bright_colours);
  attribute_ = attribute;
}

void TerminalDisplay::DrawCell(int row, int column, const Cell& cell) {
  MoveTo(row, column);
  SetAttribute(cell.attribute);
  charset_.Append(frame_, cell.code);
  shown_.At(row, column) = cell;
  stale_[static_cast<std::size_t>(CellGrid::Index(row, column))] = false;
  drawn_ = true;
  // Without automatic wrap the terminal's cursor stays on the last column; not every terminal
  // agrees on where, so it counts as unknown.
  if (column < kColumns)
    ++at_column_;
  else
    at_row_ = at_column_ = 0;
}

// The rest of the row blank in one colour and mostly to be drawn: erased in one go instead.
bool TerminalDisplay::EraseRowEnd(int row, int column, const Cell& blank) {
  if (!capabilities_.erase_line || !capabilities_.background_colour_erase) return false;
  int to_draw = 0;
  for (int c = column; c <= kColumns; ++c) {
    const auto index = static_cast<std::size_t>(CellGrid::Index(row, c));
    if (!(grid_->At(row, c) == blank) || stale_[index]) return false;
    if (!(shown_.At(row, c) == blank)) ++to_draw;
  }
  if (to_draw <= static_cast<int>(sequence::kEl.size())) return false;
  MoveTo(row, column);
  SetAttribute(blank.attribute);
  frame_ += sequence::kEl;
  for (int c = column; c <= kColumns; ++c) {
    shown_.At(row, c) = blank;
    pending_[static_cast<std::size_t>(CellGrid::Index(row, c))] = false;
  }
  return true;
}

void TerminalDisplay::Draw() {
  if (grid_ == nullptr) {
    pending_list_.clear();
    pending_.fill(false);
    return;
  }
  std::sort(pending_list_.begin(), pending_list_.end());
  for (const std::uint16_t index : pending_list_) {
    if (!pending_[index]) continue;  // erased with its row's end
    pending_[index] = false;
    const int row = RowOf(index);
    const int column = ColumnOf(index);
    if (row > rows_) continue;  // a row the terminal lacks: nothing is drawn there
    const Cell& wanted = grid_->AtIndex(index);
    if (!stale_[index] && shown_.At(row, column) == wanted) continue;
    if (wanted.code == ' ' && !stale_[index] && EraseRowEnd(row, column, wanted)) continue;
    // A short run of unchanged cells between two changes costs less drawn than skipped: the
    // cursor moves take care of that.
    DrawCell(row, column, wanted);
  }
  pending_list_.clear();
  shown_.ForgetChanges();
}

void TerminalDisplay::WindowScrolled(std::uint8_t attribute) {
  if (!capabilities_.scroll_region) {
    // No scroll region: the moved rows are drawn as cells.
    for (int index = 0; index < kWindowRows * kColumns; ++index) Mark(index);
    return;
  }
  // A line feed on the bottom row of the scroll region moves rows 1 to 24 up and blanks row 24.
  SetAttribute(attribute);
  if (at_row_ != kWindowRows) MoveTo(kWindowRows, 1);
  frame_ += control::kLineFeed;
  drawn_ = true;
  shown_.ScrollWindow(attribute);
  // What was still to be drawn moves up with the rows; row 1's is gone with it.
  std::vector<std::uint16_t> moved;
  moved.reserve(pending_list_.size());
  for (const std::uint16_t index : pending_list_) {
    pending_[index] = false;
    if (index >= kWindowRows * kColumns)
      moved.push_back(index);
    else if (index >= kColumns)
      moved.push_back(static_cast<std::uint16_t>(index - kColumns));
  }
  pending_list_.clear();
  for (const std::uint16_t index : moved) Mark(index);
  std::copy(stale_.begin() + kColumns, stale_.begin() + kWindowRows * kColumns, stale_.begin());
  for (int column = 1; column <= kColumns; ++column) {
    const int index = CellGrid::Index(kWindowRows, column);
    // Without background colour erase the new row has the terminal's own background.
    stale_[static_cast<std::size_t>(index)] = !capabilities_.background_colour_erase;
    if (!capabilities_.background_colour_erase) Mark(index);
  }
}

void TerminalDisplay::Cleared(std::uint8_t attribute) {
  SetAttribute(attribute);
  frame_ += sequence::kClearScreen;
  at_row_ = at_column_ = 1;
  drawn_ = true;
  shown_.Fill(attribute);
  for (const std::uint16_t index : pending_list_) pending_[index] = false;
  pending_list_.clear();
  stale_.fill(!capabilities_.background_colour_erase);
  // Without background colour erase the cleared cells are painted one by one.
  if (!capabilities_.background_colour_erase)
    for (int index = 0; index < kCells; ++index) Mark(index);
}

void TerminalDisplay::Bell() { frame_ += control::kBell; }

void TerminalDisplay::PlaceCursor() {
  // Until something is drawn the terminal's cursor is where the shell left it: it stays there.
  if (!drawn_) return;
  if (cursor_.visible) {
    MoveTo(std::min(cursor_.row, rows_), cursor_.ShownColumn());
    if (cursor_shown_ != 1 && capabilities_.cursor_visibility) frame_ += sequence::kDectcemSet;
  } else if (cursor_shown_ != 0 && capabilities_.cursor_visibility) {
    frame_ += sequence::kDectcemReset;
  }
  cursor_shown_ = cursor_.visible ? 1 : 0;
  terminal_.ScreenDrawn();
}

void TerminalDisplay::Show(const CellGrid& grid, CursorState cursor) {
  Sync(grid);
  cursor_ = cursor;
  show_pending_ = true;
  if (!hold_) Flush();
}

void TerminalDisplay::Flush() {
  if (show_pending_ || !pending_list_.empty()) {
    Draw();
    PlaceCursor();
    show_pending_ = false;
  }
  if (frame_.empty()) return;
  terminal_.Write(frame_);
  frame_.clear();
}

void TerminalDisplay::Repaint() {
  rows_ = std::min(terminal_.Rows(), kRows);
  if (grid_ == nullptr || !drawn_) return;
  // A change of size may reset the scroll region, which also sends the cursor home.
  if (capabilities_.scroll_region) frame_ += sequence::kDecstbmWindow;
  at_row_ = at_column_ = 0;
  attribute_ = -1;
  cursor_shown_ = -1;
  Cleared(grid_->At(1, 1).attribute);
  stale_.fill(true);
  for (int index = 0; index < kCells; ++index) Mark(index);
  show_pending_ = true;
  Flush();
}

}  // namespace indemnity
