// SPDX-License-Identifier: MIT
// What the terminfo entries of a few terminals give the renderer.
#include "platform/terminfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace indemnity::platform {
namespace {

// Sets TERM to each name in the table, reads the capabilities afresh and compares them field by
// field with that row. TERM belongs to the whole process, so its earlier state is saved before the
// loop and put back after it.
TEST(TerminalCapabilities, AsTheEntryOfTermSays) {
  struct Case {
    const char* term;
    bool colours, cursor_visibility, cursor_addressing, background_colour_erase;
    const char* keypad_on;  // and off, the keypad's application mode
    const char* keypad_off;
  };
  // ESC [?1h switches the cursor keys and ESC = the keypad; the rxvt row expects only the second.
  constexpr const char* kXtermOn = "\x1b[?1h\x1b=";
  constexpr const char* kXtermOff = "\x1b[?1l\x1b>";
  const Case cases[] = {
      {"xterm-256color", true, true, true, true, kXtermOn, kXtermOff},
      // No colours: an erase shows the terminal's own.
      {"vt100", false, false, true, true, kXtermOn, kXtermOff},
      {"vt220", false, true, true, true, "", ""},
      {"screen", true, true, true, false, kXtermOn, kXtermOff},
      {"linux", true, true, true, true, "", ""},
      {"rxvt", true, true, true, true, "\x1b=", "\x1b>"},
      {"dumb", false, false, false, true, "", ""},
      // Unknown: the xterm baseline.
      {"no-such-terminal", true, true, true, true, kXtermOn, kXtermOff},
  };
  const char* saved = ::getenv("TERM");
  // Copied because setenv in the loop may invalidate the pointer getenv returned.
  const std::string before = saved != nullptr ? saved : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    ::setenv("TERM", c.term, 1);
    const TerminalCapabilities got = ReadTerminalCapabilities();
    // EXPECT rather than ASSERT: a fatal failure would return before TERM is restored.
    EXPECT_EQ(got.colours, c.colours);
    EXPECT_EQ(got.cursor_visibility, c.cursor_visibility);
    EXPECT_EQ(got.cursor_addressing, c.cursor_addressing);
    EXPECT_EQ(got.background_colour_erase, c.background_colour_erase);
    EXPECT_EQ(got.keypad_on, c.keypad_on);
    EXPECT_EQ(got.keypad_off, c.keypad_off);
  }
  // Only the null test still uses the old pointer; it tells an unset TERM from an empty one.
  if (saved != nullptr)
    ::setenv("TERM", before.c_str(), 1);
  else
    ::unsetenv("TERM");
}

}  // namespace
}  // namespace indemnity::platform
