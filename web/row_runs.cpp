// SPDX-License-Identifier: MIT
#include "web/row_runs.h"

#include "screen/code_page.h"

namespace indemnity::web {

// Builds the runs in one pass, opening a new one at the first cell and at each change of
// attribute, so no run is empty.
std::vector<ColourRun> RowRuns(const CellGrid& grid, int row) {
  std::vector<ColourRun> runs;
  for (int column = 1; column <= kColumns; ++column) {
    const Cell& cell = grid.At(row, column);
    if (runs.empty() || runs.back().attribute != cell.attribute)
      runs.push_back(ColourRun{cell.attribute, {}});
    AppendGlyph(runs.back().glyphs, cell.code);
  }
  return runs;
}

}  // namespace indemnity::web
