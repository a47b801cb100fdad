// SPDX-License-Identifier: MIT
#include "terminal/sequences.h"

#include <cstdio>

namespace indemnity::sequence {
namespace {

// The PC's colour order (blue before red) against the terminal's (red before blue).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// A parameter left out counts as 1, so row 12, column 1 shortens to ESC [ 12 H, while row 1,
// column 5 is sent with both numbers.
void AppendCup(std::string& out, int row, int column) {
  char text[24];
  if (row == 1 && column == 1)
    std::snprintf(text, sizeof text, "\x1b[H");
  else if (column == 1)
    std::snprintf(text, sizeof text, "\x1b[%dH", row);
  else
    std::snprintf(text, sizeof text, "\x1b[%d;%dH", row, column);
  out += text;
}

void AppendCursorMove(std::string& out, int count, CursorMove move) {
  // Each enumerator's value is the sequence's final byte, so the cast alone gives the letter.
  const char direction = static_cast<char>(move);
  char text[24];
  if (count == 1)
    std::snprintf(text, sizeof text, "\x1b[%c", direction);
  else
    std::snprintf(text, sizeof text, "\x1b[%d%c", count, direction);
  out += text;
}

// The leading 0 clears what an earlier attribute set, such as bold or blinking. With 0x1E
// (foreground 14, background 1) the result is ESC [ 0;93;44 m, or ESC [ 0;1;33;44 m on 8 colours.
void AppendSgr(std::string& out, int attribute, bool bright_colours) {
  const int foreground = attribute & 0x0F;
  // Bit 7 means blinking, which leaves the background three bits.
  const int background = (attribute >> 4) & 0x07;
  const char* blink = (attribute & 0x80) ? ";5" : "";
  char text[48];
  if (foreground < 8)
    std::snprintf(text, sizeof text, "\x1b[0;%d;%d%sm", 30 + kAnsiColour[foreground],
                  40 + kAnsiColour[background], blink);
  else if (bright_colours)
    std::snprintf(text, sizeof text, "\x1b[0;%d;%d%sm", 90 + kAnsiColour[foreground - 8],
                  40 + kAnsiColour[background], blink);
  else
    std::snprintf(text, sizeof text, "\x1b[0;1;%d;%d%sm", 30 + kAnsiColour[foreground - 8],
                  40 + kAnsiColour[background], blink);
  out += text;
}

}  // namespace indemnity::sequence
