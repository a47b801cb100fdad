// SPDX-License-Identifier: MIT
// Turns the terminal's input bytes into PC keys: a small state machine fed one byte at a time.
//
// Recognised (anything else after ESC [ or ESC O is dropped whole):
//   ESC [ A/B/C/D, ESC O A/B/C/D     Up, Down, Right, Left (modifiers ignored)
//   ESC [ H/F, ESC O H/F              Home, End
//   ESC [ n ~                         1/7 Home, 2 Insert, 3 Delete, 4/8 End, 5 PgUp, 6 PgDn,
//                                     11-15 F1-F5, 17-21 F6-F10, 23/24 F11/F12
//   ESC O P/Q/R/S, ESC [ P/Q/S        F1-F4
//   ESC [ [ A-E                       F1-F5 (the Linux console)
//   ESC [ Z                           Shift-Tab
//   ESC O M                           keypad Enter
//   ESC [ row ; column R              cursor position report: recorded, never a key
// A lone ESC (nothing after it within the escape delay) is Escape; ESC followed by any other
// byte is Escape and then that byte. DEL and BS are Backspace (8), CR is Enter (13); other
// control bytes are themselves. UTF-8 is mapped to code page 437; what it lacks is dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/key.h"

namespace indemnity::platform {

struct CursorReport {
  int row;
  int column;
};

class KeyParser {
 public:
  // One input byte; the keys it completes are appended to `keys`.
  void Feed(std::uint8_t byte, std::vector<Key>& keys);
  // The escape delay passed with no byte: an unfinished ESC becomes Escape.
  void Timeout(std::vector<Key>& keys);
  // Whether a sequence is unfinished, so that the reader waits only the escape delay.
  bool Pending() const { return state_ != State::kGround; }
  // The last cursor position report, taken once.
  std::optional<CursorReport> TakeCursorReport();
  void Reset();

 private:
  enum class State { kGround, kEscape, kCsi, kLinuxFunction, kSs3, kUtf8 };
  void Ground(std::uint8_t byte, std::vector<Key>& keys);
  void FinishCsi(std::uint8_t final_byte, std::vector<Key>& keys);
  void FinishSs3(std::uint8_t final_byte, std::vector<Key>& keys);

  State state_ = State::kGround;
  std::string parameters_;
  bool overlong_ = false;  // too long to be a key: dropped at its end
  char32_t code_point_ = 0;
  int continuation_ = 0;
  std::optional<CursorReport> report_;
};

}  // namespace indemnity::platform
