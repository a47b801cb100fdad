// SPDX-License-Identifier: MIT
// The constants the program shares with the page's script: the build writes them, with the
// screen's size, into page_constants.js (web/site.mjs), so that both read the same values.
#pragma once

namespace indemnity::web {

// The modifier bits of a key from the page.
constexpr int kCtrlBit = 1;
constexpr int kShiftBit = 2;
constexpr int kAltBit = 4;
constexpr int kAltGraphBit = 8;
// The wait's result when a break was struck instead of a key.
constexpr int kBreakStruck = -1;

}  // namespace indemnity::web
