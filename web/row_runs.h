// SPDX-License-Identifier: MIT
// A screen row as the page shows it: runs of cells in one colour, as their glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/cell_grid.h"

namespace indemnity::web {

struct ColourRun {
  std::uint8_t attribute = 7;
  std::string glyphs;  // UTF-8, one code page 437 glyph for each cell
  friend bool operator==(const ColourRun&, const ColourRun&) = default;
};

// The 80 cells of `row` (1 to 25), left to right, cut where the attribute changes.
std::vector<ColourRun> RowRuns(const CellGrid& grid, int row);

}  // namespace indemnity::web
