// SPDX-License-Identifier: MIT
// A build without the terminfo library (a cross build for another processor): every terminal
// is taken for an xterm, whose capabilities are the defaults.
#include "platform/terminfo.h"

namespace indemnity::platform {

TerminalCapabilities ReadTerminalCapabilities() { return {}; }

}  // namespace indemnity::platform
