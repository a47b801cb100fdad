// SPDX-License-Identifier: MIT
// The control codes of the PC character set that the screen, the printer and the keyboard act
// on or deliver: one name for each, for every layer and platform above.
#pragma once

#include <cstdint>

namespace indemnity::control {

constexpr std::uint8_t kBell = 0x07;            // BEL: the bell tone
constexpr std::uint8_t kBackspace = 0x08;       // BS
constexpr std::uint8_t kTab = 0x09;             // HT: on to the next eighth column
constexpr std::uint8_t kLineFeed = 0x0A;        // LF
constexpr std::uint8_t kHome = 0x0B;            // VT: the screen's cursor to row 1, column 1
constexpr std::uint8_t kFormFeed = 0x0C;        // FF: the screen cleared, the printer's page out
constexpr std::uint8_t kCarriageReturn = 0x0D;  // CR: also the Enter key
constexpr std::uint8_t kEscape = 0x1B;          // ESC
// The screen's cursor moves, one cell each.
constexpr std::uint8_t kCursorRight = 0x1C;
constexpr std::uint8_t kCursorLeft = 0x1D;
constexpr std::uint8_t kCursorUp = 0x1E;
constexpr std::uint8_t kCursorDown = 0x1F;

}  // namespace indemnity::control
