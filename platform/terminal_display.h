// SPDX-License-Identifier: MIT
// Mirrors the text screen's cells on the terminal: each write becomes one buffered frame of
// the cells that changed, sent with a single write, the cursor placed once at its end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal.h"
#include "screen/display.h"

namespace indemnity::platform {

class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(TerminalOutput& terminal);

  void Sync(const CellGrid& grid) override;
  void WindowScrolled(std::uint8_t attribute) override;
  void Cleared(std::uint8_t attribute) override;
  void Bell() override;
  void Show(const CellGrid& grid, CursorState cursor) override;

  // Draws every cell again, as after the terminal's window has changed size.
  void Repaint();

 private:
  void MoveTo(int row, int column);
  void SetAttribute(std::uint8_t attribute);
  void DrawCell(int row, int column, const Cell& cell);

  TerminalOutput& terminal_;
  std::string frame_;
  CellGrid shown_;                              // what the terminal shows now
  std::array<bool, kRows * kColumns> stale_{};  // cells whose content on the terminal is unknown
  const CellGrid* grid_ = nullptr;
  CursorState cursor_;
  int at_row_ = 0;  // the terminal's cursor; 0 when unknown
  int at_column_ = 0;
  int attribute_ = -1;  // the terminal's colours; -1 when unknown
  bool cursor_shown_ = false;
};

}  // namespace indemnity::platform
