// SPDX-License-Identifier: MIT
// The terminal's character set, as the user's locale names it.
#pragma once

#include "terminal/charset.h"

namespace indemnity::platform {

// From the LC_CTYPE locale in force (setlocale must have been called).
TerminalCharset LocaleCharset();

}  // namespace indemnity::platform
