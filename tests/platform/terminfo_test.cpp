// SPDX-License-Identifier: MIT
// What the terminfo entries of a few terminals give the renderer.
#include "platform/terminfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace indemnity::platform {
namespace {

TEST(TerminalCapabilities, AsTheEntryOfTermSays) {
  struct Case {
    const char* term;
    bool colours, cursor_visibility, cursor_addressing, background_colour_erase;
  };
  const Case cases[] = {
      {"xterm-256color", true, true, true, true},
      {"vt100", false, false, true, true},  // no colours: an erase shows the terminal's own
      {"vt220", false, true, true, true},
      {"screen", true, true, true, false},
      {"dumb", false, false, false, true},
      {"no-such-terminal", true, true, true, true},  // unknown: the xterm baseline
  };
  const char* saved = ::getenv("TERM");
  const std::string before = saved != nullptr ? saved : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    ::setenv("TERM", c.term, 1);
    const TerminalCapabilities got = ReadTerminalCapabilities();
    EXPECT_EQ(got.colours, c.colours);
    EXPECT_EQ(got.cursor_visibility, c.cursor_visibility);
    EXPECT_EQ(got.cursor_addressing, c.cursor_addressing);
    EXPECT_EQ(got.background_colour_erase, c.background_colour_erase);
  }
  if (saved != nullptr)
    ::setenv("TERM", before.c_str(), 1);
  else
    ::unsetenv("TERM");
}

}  // namespace
}  // namespace indemnity::platform
