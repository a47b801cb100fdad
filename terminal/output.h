// SPDX-License-Identifier: MIT
// Where the terminal display's frames go: the terminal of a platform, or a recorder under test.
#pragma once

#include <string_view>

#include "screen/cell_grid.h"

namespace indemnity {

// Where the display's frames go: the terminal, or a recorder under test.
class TerminalOutput {
 public:
  virtual ~TerminalOutput() = default;
  virtual void Write(std::string_view bytes) = 0;
  // The screen has been drawn: at the end the cursor goes below it, where the shell continues.
  virtual void ScreenDrawn() = 0;
  // How many rows the terminal shows: 24, or 25 and more.
  virtual int Rows() const { return kRows; }
};

}  // namespace indemnity
