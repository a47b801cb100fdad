// SPDX-License-Identifier: MIT
// A small model of an ANSI terminal of 80x25 (or 80x24), fed the renderer's bytes: enough to tell
// whether what it would show equals the text screen's grid, cell by cell, colour by colour.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cell_grid.h"
#include "screen/code_page.h"

namespace indemnity::testing {

// Interprets a byte stream one byte at a time and keeps the resulting cells, cursor, margins and
// colours. Feed passes each byte to a state machine: plain text is decoded from UTF-8 and stored
// with the current colours, while an escape sequence is collected and acted on at its final byte.
// The state outlives a call to Feed, so a sequence or character may be split between two calls.
// Bytes it has no rule for are gathered in Unknown instead of stopping it, so a test should check
// that as well as Differences.
class TerminalModel {
 public:
  struct ModelCell {
    char32_t glyph = U' ';
    // The -1 equals no colour that Differences expects, so a cell left in the terminal's own
    // colours counts as wrong when colours are compared, even if its glyph is right.
    int foreground = -1;  // ANSI colour 0-15; -1 the terminal's own
    int background = -1;  // ANSI colour 0-7; -1 the terminal's own
    bool blink = false;
  };

  // With background_colour_erase false, erased cells get the terminal's own background instead of
  // the current one. rows must not exceed kRows, the size of the cell array.
  explicit TerminalModel(bool background_colour_erase = true, int rows = kRows)
      : bce_(background_colour_erase), rows_(rows), bottom_(rows) {}

  void Feed(std::string_view bytes) {
    for (const char c : bytes) Byte(static_cast<unsigned char>(c));
  }

  // A window change: the terminal may have reset its scroll region.
  void Resized() {
    // Just the margins go back to the full height; cells, cursor and colours stay.
    top_ = 1;
    bottom_ = rows_;
  }

  // Empty when the model shows `grid` and `cursor` on its rows; else what differs first. The
  // colours and the cursor's visibility count only when `colours` (a terminal with neither
  // colours nor a hidden cursor shows its own).
  std::string Differences(const CellGrid& grid, CursorState cursor, bool colours = true) const {
    // Text attributes number blue 1 and red 4, ANSI the other way round, so those two bits change
    // places. Attribute 1E has foreground 14, which becomes 8 + kAnsi[6] = 11, and background 1,
    // which becomes 4.
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int row = 1; row <= rows_; ++row)
      for (int column = 1; column <= kColumns; ++column) {
        const Cell& want = grid.At(row, column);
        const ModelCell& got = cells_[Index(row, column)];
        const int foreground = want.attribute & 0x0F;
        const int expected_foreground =
            foreground < 8 ? kAnsi[foreground] : 8 + kAnsi[foreground - 8];
        const int expected_background = kAnsi[(want.attribute >> 4) & 7];
        const bool colours_differ = got.foreground != expected_foreground ||
                                    got.background != expected_background ||
                                    got.blink != ((want.attribute & 0x80) != 0);
        if (got.glyph != GlyphOf(want.code) || (colours && colours_differ))
          return "cell " + std::to_string(row) + "," + std::to_string(column) + ": glyph " +
                 std::to_string(got.glyph) + " fg " + std::to_string(got.foreground) + " bg " +
                 std::to_string(got.background) + ", wanted code " + std::to_string(want.code) +
                 " attribute " + std::to_string(want.attribute);
      }
    if (colours && cursor_visible_ != cursor.visible) return "cursor visibility";
    // The text screen's column 0 stands for the last column, where the model's cursor stays after
    // writing there.
    const int column = cursor.column == 0 ? kColumns : cursor.column;
    // A hidden cursor may be left at another place, so its position is compared only when it
    // should be seen.
    if (cursor.visible && (row_ != cursor.row || column_ != column))
      return "cursor at " + std::to_string(row_) + "," + std::to_string(column_) + ", wanted " +
             std::to_string(cursor.row) + "," + std::to_string(column);
    return "";
  }

  const ModelCell& At(int row, int column) const { return cells_[Index(row, column)]; }
  int Row() const { return row_; }
  int Column() const { return column_; }
  bool CursorVisible() const { return cursor_visible_; }
  // Bytes the model did not understand (a renderer fault if the renderer sent them).
  const std::string& Unknown() const { return unknown_; }
  // The keypad's and the cursor keys' application modes (ESC =, ESC [ ? 1 h).
  bool KeypadApplication() const { return keypad_application_; }
  bool CursorKeysApplication() const { return cursor_keys_application_; }

 private:
  // Rows and columns count from 1: row 1, column 1 is cell 0 and row 2, column 1 is cell kColumns.
  // There is no range check, so callers keep the cursor within the screen.
  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + column - 1);
  }
  ModelCell Blank() const { return ModelCell{U' ', foreground_, bce_ ? background_ : -1, false}; }

  void Byte(unsigned char byte) {
    switch (state_) {
      case State::kGround:
        Ground(byte);
        return;
      case State::kEscape:
        state_ = State::kGround;
        if (byte == '[') {
          state_ = State::kCsi;
          // Parameters of the previous sequence are still there and would run into this one.
          parameters_.clear();
        } else if (byte == '7') {
          // ESC 7 and ESC 8 keep the position alone; colours and margins are not saved.
          saved_row_ = row_;
          saved_column_ = column_;
        } else if (byte == '8') {
          row_ = saved_row_;
          column_ = saved_column_;
        } else if (byte == '=' || byte == '>') {
          keypad_application_ = byte == '=';
        } else {
          unknown_ += "ESC ";
          unknown_ += static_cast<char>(byte);
        }
        return;
      case State::kCsi:
        // Digits, semicolons and the leading "?" fall in this range; the first byte outside it
        // ends the sequence.
        if (byte >= 0x20 && byte <= 0x3F) {
          parameters_ += static_cast<char>(byte);
          return;
        }
        state_ = State::kGround;
        Csi(static_cast<char>(byte));
        return;
    }
  }

  void Ground(unsigned char byte) {
    if (continuation_ > 0) {
      code_point_ = (code_point_ << 6) | (byte & 0x3F);
      if (--continuation_ == 0) Put(code_point_);
      return;
    }
    if (byte == 0x1B) {
      state_ = State::kEscape;
    } else if (byte == '\r') {
      column_ = 1;
    } else if (byte == '\n') {
      // A line feed scrolls only on the bottom margin. Below the margins it moves down and then
      // stays on the last row. The column is kept; a return is needed to go back to column 1.
      if (row_ == bottom_)
        ScrollUp();
      else if (row_ < rows_)
        ++row_;
    } else if (byte == '\b') {
      if (column_ > 1) --column_;
    } else if (byte == '\a') {
    } else if (byte < 0x20 || byte == 0x7F) {
      unknown_ += "control " + std::to_string(byte) + " ";
    } else if (byte < 0x80) {
      Put(byte);
    } else {
      // The lead byte gives the number of bytes to come and its own low bits. For E2 82 AC that is
      // 2 more and the value 2; the next bytes make it 82 and then 20AC, the euro sign.
      continuation_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
      code_point_ = byte & (byte >= 0xF0 ? 0x07 : byte >= 0xE0 ? 0x0F : 0x1F);
    }
  }

  void Put(char32_t glyph) {
    cells_[Index(row_, column_)] = ModelCell{glyph, foreground_, background_, blink_};
    // After a glyph in the last column the cursor stays there, so the next glyph replaces it, and
    // the bottom right cell can be written without a scroll.
    if (column_ < kColumns) ++column_;  // no automatic wrap
  }

  void ScrollUp() {
    // Going from the top down reads each row before it is overwritten; rows outside the margins do
    // not move.
    for (int row = top_; row < bottom_; ++row)
      for (int column = 1; column <= kColumns; ++column)
        cells_[Index(row, column)] = cells_[Index(row + 1, column)];
    for (int column = 1; column <= kColumns; ++column) cells_[Index(bottom_, column)] = Blank();
  }

  std::vector<int> Numbers() const {
    // Starts with one entry, so n[0] exists even without parameters. An omitted number is -1:
    // "5;;12" gives 5, -1, 12.
    std::vector<int> numbers(1, -1);
    for (const char c : parameters_) {
      if (c == ';')
        numbers.push_back(-1);
      else if (c >= '0' && c <= '9')
        numbers.back() = (numbers.back() < 0 ? 0 : numbers.back() * 10) + (c - '0');
    }
    return numbers;
  }

  void Csi(char final_byte) {
    const std::vector<int> n = Numbers();
    auto arg = [&n](std::size_t i, int fallback) {
      // Both an omitted number and 0 take the fallback, so "0;5" before H means row 1, column 5.
      return i < n.size() && n[i] > 0 ? n[i] : fallback;
    };
    if (!parameters_.empty() && parameters_[0] == '?') {
      // Mode ?7, automatic wrap, is accepted without effect, since Put does not wrap.
      if (parameters_ == "?25" && final_byte == 'h')
        cursor_visible_ = true;
      else if (parameters_ == "?25" && final_byte == 'l')
        cursor_visible_ = false;
      else if (parameters_ == "?1" && (final_byte == 'h' || final_byte == 'l'))
        cursor_keys_application_ = final_byte == 'h';
      else if (parameters_ != "?7")
        unknown_ += "CSI " + parameters_ + final_byte + " ";
      return;
    }
    // Taken before the move: the margins stop the cursor only if it starts between them. From
    // below the bottom margin, moving up can reach row 1.
    const bool inside = row_ >= top_ && row_ <= bottom_;
    switch (final_byte) {
      case 'H':
        row_ = std::min(arg(0, 1), rows_);
        column_ = std::min(arg(1, 1), kColumns);
        return;
      case 'A':
        row_ = std::max(row_ - arg(0, 1), inside ? top_ : 1);
        return;
      case 'B':
        row_ = std::min(row_ + arg(0, 1), inside ? bottom_ : rows_);
        return;
      case 'C':
        column_ = std::min(column_ + arg(0, 1), kColumns);
        return;
      case 'D':
        column_ = std::max(column_ - arg(0, 1), 1);
        return;
      case 'J':
        if (n[0] == 2) {
          for (ModelCell& cell : cells_) cell = Blank();
        } else {
          // A parameter other than 2, or none, clears from the cursor to the end. The cursor stays
          // put in both forms.
          for (std::size_t i = Index(row_, column_); i < cells_.size(); ++i) cells_[i] = Blank();
        }
        return;
      case 'K':
        for (int column = column_; column <= kColumns; ++column)
          cells_[Index(row_, column)] = Blank();
        return;
      case 'r':
        top_ = arg(0, 1);
        bottom_ = std::min(arg(1, rows_), rows_);
        // Setting margins also sends the cursor home, so the sender must place it again
        // afterwards.
        row_ = column_ = 1;
        return;
      case 'm':
        // Codes apply from left to right. "0;1;34;41" resets, turns bold on, sets foreground 4 + 8
        // = 12 and background 1; "34;1" also ends at 12, as bold brightens a colour already set.
        // No parameters at all count as 0.
        for (std::size_t i = 0; i < n.size(); ++i) {
          const int p = n[i] < 0 ? 0 : n[i];
          if (p == 0) {
            foreground_ = background_ = -1;
            blink_ = bold_ = false;
          } else if (p == 1) {
            bold_ = true;
            if (foreground_ >= 0 && foreground_ < 8) foreground_ += 8;
          } else if (p == 5) {
            blink_ = true;
          } else if (p >= 30 && p <= 37) {
            foreground_ = p - 30 + (bold_ ? 8 : 0);
          } else if (p >= 90 && p <= 97) {
            foreground_ = p - 90 + 8;
          } else if (p >= 40 && p <= 47) {
            background_ = p - 40;
          } else {
            unknown_ += "SGR " + std::to_string(p) + " ";
          }
        }
        return;
      case 'n':
      // Queries and window requests are accepted, but the model sends no answer.
      case 't':
        return;
      default:
        unknown_ += "CSI " + parameters_ + final_byte + " ";
    }
  }

  enum class State { kGround, kEscape, kCsi };
  bool bce_;
  int rows_;
  std::array<ModelCell, kRows * kColumns> cells_{};
  State state_ = State::kGround;
  std::string parameters_;
  int continuation_ = 0;
  char32_t code_point_ = 0;
  int row_ = 1, column_ = 1, saved_row_ = 1, saved_column_ = 1;
  int top_ = 1, bottom_;
  int foreground_ = -1, background_ = -1;
  // Bold is remembered apart from the colour because a colour of 30 to 37 set later must still
  // come out bright.
  bool blink_ = false, bold_ = false;
  bool cursor_visible_ = true;
  std::string unknown_;
  bool keypad_application_ = false;
  bool cursor_keys_application_ = false;
};

}  // namespace indemnity::testing
