// SPDX-License-Identifier: MIT
// The terminal's capabilities, read from the terminfo database.
#pragma once

#include "terminal/capabilities.h"

namespace indemnity::platform {

// The capabilities of $TERM; an xterm-like terminal (the defaults) when terminfo has no entry
// for it.
TerminalCapabilities ReadTerminalCapabilities();

}  // namespace indemnity::platform
