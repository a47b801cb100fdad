// SPDX-License-Identifier: MIT
#include "platform/terminfo.h"

#include <cstring>
#include <string>
#include <string_view>

#include "terminal/sequences.h"

// The terminfo header defines a macro for every capability name: it comes last, and only here.
#include <curses.h>
#include <term.h>

namespace indemnity::platform {
namespace {

bool HasString(const char* name, const char* expected = nullptr) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return false;
  return expected == nullptr || std::strcmp(value, expected) == 0;
}

// The capability holds `part` among its bytes (xterm's cnorm also resets the cursor's blink).
bool HasPart(const char* name, std::string_view part) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return false;
  return std::string_view(value).find(part) != std::string_view::npos;
}

}  // namespace

TerminalCapabilities ReadTerminalCapabilities() {
  TerminalCapabilities capabilities;
  int status = 0;
  if (setupterm(nullptr, 1, &status) != OK) return capabilities;
  const int colours = tigetnum("colors");
  capabilities.colours = colours >= 8;
  capabilities.bright_colours = colours >= 16;
  // Without colours an erase leaves the terminal's own background, which is what is shown.
  capabilities.background_colour_erase = tigetflag("bce") > 0 || !capabilities.colours;
  capabilities.erase_line = HasString("el", std::string(sequence::kEl).c_str());
  // The moves are sent as ANSI sequences: they are used only where terminfo has those.
  capabilities.relative_moves = HasString("cr", "\r") && HasString("cub1", "\b") &&
                                HasString("cuu", "\x1b[%p1%dA") &&
                                HasString("cud", "\x1b[%p1%dB") &&
                                HasString("cuf", "\x1b[%p1%dC") && HasString("cub", "\x1b[%p1%dD");
  capabilities.scroll_region = HasString("csr");
  capabilities.cursor_visibility =
      HasPart("civis", sequence::kDectcemReset) && HasPart("cnorm", sequence::kDectcemSet);
  capabilities.cursor_addressing = HasString("cup");
  del_curterm(cur_term);
  return capabilities;
}

}  // namespace indemnity::platform
