// SPDX-License-Identifier: MIT
// Mirrors the text screen's cells on the terminal: the cells that changed, and only those, go out
// as one frame in a single write, with the cheapest cursor moves and the cursor placed once at
// its end.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/display.h"
#include "terminal/capabilities.h"
#include "terminal/charset.h"
#include "terminal/output.h"

namespace indemnity {

class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(TerminalOutput& terminal, TerminalCapabilities capabilities = {},
                           const TerminalCharset& charset = DefaultCharset());

  void Sync(const CellGrid& grid) override;
  void WindowScrolled(std::uint8_t attribute) override;
  void Cleared(std::uint8_t attribute) override;
  void Bell() override;
  void Show(const CellGrid& grid, CursorState cursor) override;

  // With frames held, the end of a write only gathers its changes; Flush sends them all as one
  // frame. The program flushes before every wait (for a key, for the printer) and at its end.
  void HoldFrames(bool hold) { hold_ = hold; }
  void Flush() override;
  // Whether anything has been drawn yet: until then the terminal shows what the shell left.
  bool Drawn() const { return drawn_; }

  // Draws every cell again, as after the terminal's window has changed size or the program was
  // continued after a stop; the cursor's visibility is sent again too. The terminal's rows are
  // read again: on a terminal of 24 rows, row 25 is kept in the grid and not drawn.
  void Repaint();

  static const TerminalCharset& DefaultCharset();

 private:
  void Mark(int index);
  void Draw();
  void PlaceCursor();
  bool EraseRowEnd(int row, int column, const Cell& blank);
  void MoveTo(int row, int column);
  std::string Horizontal(int row, int from, int to) const;
  void SetAttribute(std::uint8_t attribute);
  void DrawCell(int row, int column, const Cell& cell);

  TerminalOutput& terminal_;
  TerminalCapabilities capabilities_;
  const TerminalCharset& charset_;
  int rows_;  // the rows drawn: 25, or 24 on a terminal that has no more
  std::string frame_;
  CellGrid shown_;                              // what the terminal shows now
  std::array<bool, kRows * kColumns> stale_{};  // cells whose content on the terminal is unknown
  std::array<bool, kRows * kColumns> pending_{};
  std::vector<std::uint16_t> pending_list_;  // cells to look at in the next frame
  const CellGrid* grid_ = nullptr;
  CursorState cursor_;
  int at_row_ = 0;  // the terminal's cursor; 0 when unknown
  int at_column_ = 0;
  int attribute_ = -1;     // the terminal's colours; -1 when unknown
  int cursor_shown_ = -1;  // the terminal's cursor visibility; -1 when unknown
  bool hold_ = false;
  bool show_pending_ = false;
  bool drawn_ = false;
};

}  // namespace indemnity
