// SPDX-License-Identifier: MIT
// What the text screen tells the device that shows it.
#pragma once

#include <cstdint>

#include "screen/cell_grid.h"

namespace indemnity {

class Display {
 public:
  virtual ~Display() = default;
  // Takes in the cells changed so far; called before the window moves.
  virtual void Sync(const CellGrid& grid) = 0;
  // Rows 1 to 24 have moved up one row and row 24 is blank in `attribute`.
  virtual void WindowScrolled(std::uint8_t attribute) = 0;
  // Every cell is blank in `attribute`.
  virtual void Cleared(std::uint8_t attribute) = 0;
  virtual void Bell() = 0;
  // The end of one write: everything changed is shown and the cursor placed, at once.
  virtual void Show(const CellGrid& grid, CursorState cursor) = 0;
  // The end of the run: whatever the display still holds back goes out now, while the grid
  // still exists.
  virtual void Flush() {}
};

}  // namespace indemnity
