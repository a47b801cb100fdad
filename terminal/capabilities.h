// SPDX-License-Identifier: MIT
// What the renderer needs to know of the terminal; each platform reads it its own way (on
// Linux, platform/terminfo.h reads the terminfo database).
#pragma once

#include <string>

namespace indemnity {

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
  // Colours at all (colors#8 or more); else none is sent and the terminal's own are shown.
  bool colours = true;
  // The cursor can be hidden and shown (civis, cnorm); else it stays as the terminal has it.
  bool cursor_visibility = true;
  // The cursor can be placed (cup); a terminal without (TERM=dumb) cannot show the screen.
  bool cursor_addressing = true;
  // The keypad's application mode (smkx, rmkx), in which its keys send sequences of their own
  // (keypad Enter ESC O M, not the line feed some terminals send in numeric mode); empty where
  // the entry has none.
  std::string keypad_on = "\x1b[?1h\x1b=";
  std::string keypad_off = "\x1b[?1l\x1b>";
};

}  // namespace indemnity
