// SPDX-License-Identifier: MIT
// A key as the line editor takes it, and where keys come from.
#pragma once

#include <cstdint>
#include <optional>

#include "screen/control_codes.h"

namespace indemnity {

// A character code, and for keys that deliver no character (code 0) the PC key code.
struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

namespace scan {
constexpr std::uint8_t kEscape = 1;
constexpr std::uint8_t kAt = 3;  // Ctrl-@ gives code 0 with the key code of the 2 key
constexpr std::uint8_t kBackspace = 14;
constexpr std::uint8_t kTab = 15;  // Shift-Tab gives code 0 with the Tab key's code
constexpr std::uint8_t kHome = 71;
constexpr std::uint8_t kUp = 72;
constexpr std::uint8_t kPageUp = 73;
constexpr std::uint8_t kLeft = 75;
constexpr std::uint8_t kRight = 77;
constexpr std::uint8_t kEnd = 79;
constexpr std::uint8_t kDown = 80;
constexpr std::uint8_t kPageDown = 81;
constexpr std::uint8_t kInsert = 82;
constexpr std::uint8_t kDelete = 83;
constexpr std::uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
constexpr std::uint8_t kF11 = 133;
constexpr std::uint8_t kF12 = 134;
}  // namespace scan

// The editing keys as the PC keyboard delivers them: a character code and the key's code.
constexpr Key kBackspaceKey{control::kBackspace, scan::kBackspace};
constexpr Key kEscapeKey{control::kEscape, scan::kEscape};
constexpr Key kEnterKey{control::kCarriageReturn, 0};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key, waiting for one without using the processor; nothing when the wait was
  // interrupted (a break, say), so that the caller looks at the break flag again.
  virtual std::optional<Key> WaitForKey() = 0;
  // Throws away every key typed ahead.
  virtual void DiscardWaiting() = 0;
};

}  // namespace indemnity
