// SPDX-License-Identifier: MIT
// The 80x25 text screen: the cell grid, the cursor and the rules that decide where text goes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "numeric/extended.h"
#include "screen/cell_grid.h"
#include "screen/display.h"

namespace indemnity {

// The location numbers of the screen's own checks, which the calculator's fixed layout never
// trips: a position off the screen, a number too large to show, a picture that cannot be used.
namespace location {
constexpr int kScreenLocate = 140;
constexpr int kScreenNumber = 141;
constexpr int kScreenPicture = 142;
}  // namespace location

class TextScreen {
 public:
  // `check_break` runs before every text or number item.
  TextScreen(Display& display, std::function<void()> check_break);

  // Takes over the system cursor's position; nothing is drawn.
  void OpenScreen(int row, int column);
  // Shows the cursor where the text screen's cursor is, for the shell to continue from.
  void CloseScreen();

  void ClearScreen();
  void Locate(int row, int column);
  void WriteText(std::string_view text);
  void WriteNumber(Extended value);
  void WriteUsing(std::string_view picture, Extended value);
  void EndLine();
  // Raw writer: no fit rule, no break check; control codes act.
  void WriteChars(std::string_view text);
  void SetCursorVisible(bool visible);

  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  bool CursorVisible() const { return visible_; }
  std::uint8_t TextAttribute() const { return attribute_; }
  const CellGrid& Grid() const { return grid_; }

 private:
  void WriteByte(std::uint8_t byte, bool last);
  void StoreGlyph(std::uint8_t byte, bool last);
  void LineEnd();
  void ScrollWindow();
  void BlankAll();
  void FitItem(std::size_t length);
  void Show();

  Display& display_;
  std::function<void()> check_break_;
  CellGrid grid_;
  int row_ = 1;
  int column_ = 1;  // 0: a scroll of the window is owed (row 24 only)
  std::uint8_t attribute_ = 7;
  bool visible_ = false;
};

}  // namespace indemnity
