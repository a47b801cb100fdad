// SPDX-License-Identifier: MIT
// What the renderer needs to know of the terminal, read from the terminfo database.
#pragma once

namespace indemnity::platform {

struct TerminalCapabilities {
  // Erased cells take the current background colour (bce); without it they are painted.
  bool background_colour_erase = true;
  // ESC [ K erases to the end of the row (el).
  bool erase_line = true;
  // CR, BS and the ESC [ n A/B/C/D moves (cr, cub1, cuu, cud, cuf, cub); else only positions.
  bool relative_moves = true;
  // Sixteen colours (colors#16 or more); else bright foregrounds are drawn bold.
  bool bright_colours = true;
  // A scroll region (csr); else a scroll is drawn as the rows it moved.
  bool scroll_region = true;
};

// The capabilities of $TERM; an xterm-like terminal (the defaults above) when terminfo has no
// entry for it.
TerminalCapabilities ReadTerminalCapabilities();

}  // namespace indemnity::platform
