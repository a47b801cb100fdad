// SPDX-License-Identifier: MIT
// Keys from the browser's keyboard events, as the PC keyboard delivers them.
#pragma once

#include <optional>
#include <string_view>

#include "input/key.h"

namespace indemnity::web {

struct DomModifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool alt_graph = false;  // AltGr: the character it makes is typed as it stands
};

// The key of a keydown event, given its `key` value ("a", "£", "Enter", "ArrowLeft", "F5"):
// printable characters give their code page 437 code, Ctrl with a letter its control code,
// the editing, cursor and function keys code 0 with their PC key code. Nothing for keys the
// PC keyboard does not deliver (Shift alone, dead keys, characters the code page lacks).
std::optional<Key> KeyFromDom(std::string_view key, DomModifiers modifiers);

}  // namespace indemnity::web
