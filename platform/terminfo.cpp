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

// A mode string that is sent as terminfo has it: short, with no padding, made only of ESC and
// printable characters; anything else is not sent.
std::string ModeString(const char* name) {
  constexpr std::size_t kLongest = 16;
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  const std::string_view text(value);
  if (text.size() > kLongest || text.find("$<") != std::string_view::npos) return {};
  for (const char c : text)
    if (c != '\x1b' && (c < 0x20 || c > 0x7E)) return {};
  return std::string(text);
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
  // Both or neither: a mode that cannot be undone is not set.
  capabilities.keypad_on = ModeString("smkx");
  capabilities.keypad_off = ModeString("rmkx");
  if (capabilities.keypad_on.empty() || capabilities.keypad_off.empty()) {
    capabilities.keypad_on.clear();
    capabilities.keypad_off.clear();
  }
  del_curterm(cur_term);
  return capabilities;
}

}  // namespace indemnity::platform
