// SPDX-License-Identifier: MIT
#include "platform/locale_charset.h"

#include <langinfo.h>

namespace indemnity::platform {

// Must run before main sets LC_CTYPE to C, which nl_langinfo would report.
TerminalCharset LocaleCharset() { return TerminalCharset::FromLocale(nl_langinfo(CODESET)); }

}  // namespace indemnity::platform
