// SPDX-License-Identifier: MIT
// Words from outside the program (a print service's message, a queue's name, a library's or the
// system's reason) made safe for the user's terminal and standard error: a control character is
// shown, never obeyed.
#pragma once

#include <string>
#include <string_view>

namespace indemnity {

// `text` with every control character but the line feed shown: C0 and DEL in caret notation
// ("^[", "^?"), C1 as "\x9b". In UTF-8 (`utf8`) a byte that is not part of a well-formed
// character is shown as "\xNN" too; in a single-byte set, 0xA0 to 0xFF are characters.
std::string Printable(std::string_view text, bool utf8);

}  // namespace indemnity
