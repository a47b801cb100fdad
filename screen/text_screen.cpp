// SPDX-License-Identifier: MIT
#include "screen/text_screen.h"

#include <algorithm>
#include <utility>

#include "errors/error_numbers.h"
#include "errors/run_time_error.h"
#include "screen/control_codes.h"
#include "screen/output_item.h"

namespace indemnity {

// Turns text, numbers and control bytes into cells and cursor moves, and tells the display of
// them. Text and number items pass the break check and the fit rule; WriteChars then feeds
// WriteByte one byte at a time and ends in a single Show, which hands over the grid and forgets
// its changes. Rows 1 to 24 scroll as a window. A column_ of 0 records a scroll put off after the
// last cell of row 24, which the next byte written carries out.
TextScreen::TextScreen(Display& display, std::function<void()> check_break)
    : display_(display), check_break_(std::move(check_break)) {}

void TextScreen::OpenScreen(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  attribute_ = 7;
  visible_ = false;
}

void TextScreen::CloseScreen() {
  visible_ = true;
  Show();
  display_.Flush();
}

// The display has taken in the cells changed so far: they are no longer news.
void TextScreen::Show() {
  display_.Show(grid_, CursorState{row_, column_, visible_});
  grid_.ForgetChanges();
}

void TextScreen::BlankAll() {
  grid_.Fill(attribute_);
  // Cleared tells the display the whole result, so the recorded cells need not be sent again.
  grid_.ForgetChanges();
  display_.Cleared(attribute_);
  row_ = 1;
  column_ = 1;
}

void TextScreen::ClearScreen() {
  BlankAll();
  Show();
}

void TextScreen::Locate(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns)
    RunTimeError(kIllegalFunctionCallError, location::kScreenLocate);
  // A real column also drops a scroll still owed, since column_ is then no longer 0.
  row_ = row;
  column_ = column;
}

// Column 0 (a scroll owed) counts as a line with nothing on it yet.
void TextScreen::FitItem(std::size_t length) {
  // Column 75 has 74 used: ten characters would reach 84, past 80, so the item starts on the next
  // line.
  if (EndsLineFirst(column_ - 1, length, kColumns)) EndLine();
}

void TextScreen::WriteText(std::string_view text) {
  check_break_();
  FitItem(text.size());
  WriteChars(text);
}

void TextScreen::WriteNumber(Extended value) {
  check_break_();
  const PictureResult item = FreeNumberItem(value);
  if (item.error != 0) RunTimeError(item.error, location::kScreenNumber);
  FitItem(item.text.size());
  WriteChars(item.text);
}

void TextScreen::WriteUsing(std::string_view picture, Extended value) {
  const PictureResult result = PictureItem(picture, value);
  if (result.error != 0) RunTimeError(result.error, location::kScreenPicture);
  WriteText(result.text);
}

void TextScreen::EndLine() {
  const char line_end = control::kCarriageReturn;
  WriteChars(std::string_view(&line_end, 1));
}

void TextScreen::SetCursorVisible(bool visible) {
  visible_ = visible;
  Show();
}

void TextScreen::WriteChars(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    WriteByte(static_cast<std::uint8_t>(text[i]), i + 1 == text.size());
  Show();
}

void TextScreen::ScrollWindow() {
  // Recorded indices name cells by their place before the move, so the display must take them in
  // first.
  display_.Sync(grid_);
  grid_.ForgetChanges();
  grid_.ScrollWindow(attribute_);
  display_.WindowScrolled(attribute_);
}

void TextScreen::LineEnd() {
  if (row_ < kWindowRows) {
    ++row_;
  } else {
    // Row 25 takes this branch too: the window scrolls and the cursor lands on row 24.
    ScrollWindow();
    row_ = kWindowRows;
  }
  column_ = 1;
}

void TextScreen::StoreGlyph(std::uint8_t byte, bool last) {
  grid_.At(row_, column_) = Cell{byte, attribute_};
  if (++column_ <= kColumns) return;
  if (row_ < kWindowRows) {
    ++row_;
    column_ = 1;
    return;
  }
  row_ = kWindowRows;
  // Putting the scroll off keeps the whole window on view until more is written.
  if (last) {
    column_ = 0;
  } else {
    ScrollWindow();
    column_ = 1;
  }
}

void TextScreen::WriteByte(std::uint8_t byte, bool last) {
  // The owed scroll is paid before the byte is looked at, so even a bell moves the window.
  if (column_ == 0) {
    ScrollWindow();
    row_ = kWindowRows;
    column_ = 1;
  }
  using namespace control;
  switch (byte) {
    case kBell:
      display_.Bell();
      return;
    case kTab: {
      // Column 1 gets eight blanks and ends at 9; column 78 gets three and wraps.
      const int blanks = 8 - (column_ - 1) % 8;
      for (int i = 1; i <= blanks; ++i) StoreGlyph(' ', last && i == blanks);
      return;
    }
    case kLineFeed:
    case kCarriageReturn:
      LineEnd();
      return;
    case kHome:
      row_ = 1;
      column_ = 1;
      return;
    case kFormFeed:
      BlankAll();
      return;
    case kCursorRight:
      if (column_ < kColumns) {
        ++column_;
      } else if (row_ < kWindowRows) {
        ++row_;
        column_ = 1;
      }
      return;
    case kCursorLeft:
      if (column_ > 1) {
        --column_;
      } else if (row_ > 1) {
        --row_;
        column_ = kColumns;
      }
      return;
    case kCursorUp:
      if (row_ > 1) --row_;
      return;
    case kCursorDown:
      if (row_ < kWindowRows) ++row_;
      return;
    default:
      StoreGlyph(byte, last);
  }
}

}  // namespace indemnity
