// SPDX-License-Identifier: MIT
// Mirrors the text screen's cells into the page: after each write, the rows that changed
// and the cursor.
#pragma once

#include <array>
#include <vector>

#include "screen/display.h"
#include "web/row_runs.h"

namespace indemnity::web {

// The page's screen element.
class ScreenPage {
 public:
  virtual ~ScreenPage() = default;
  virtual void ShowRow(int row, const std::vector<ColourRun>& runs) = 0;
  // Row 1 to 25, column 1 to 80.
  virtual void ShowCursor(CursorState cursor) = 0;
  virtual void Bell() = 0;
};

class WebDisplay : public Display {
 public:
  explicit WebDisplay(ScreenPage& page) : page_(page) {}

  // The grid is compared with what the page shows when a write ends, so the moves between
  // need no work of their own.
  void Sync(const CellGrid&) override {}
  void WindowScrolled(std::uint8_t) override {}
  void Cleared(std::uint8_t) override {}
  void Bell() override { page_.Bell(); }
  void Show(const CellGrid& grid, CursorState cursor) override;

 private:
  ScreenPage& page_;
  CellGrid shown_;
  bool painted_ = false;  // until the first write the page shows what was there before
  CursorState cursor_{0, 0, false};
};

}  // namespace indemnity::web
