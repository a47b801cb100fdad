// SPDX-License-Identifier: MIT
// Turns the terminal's input bytes into PC keys: a small state machine fed one byte at a time.
// The sequences it recognises are listed in terminal/sequences.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/key.h"
#include "screen/code_page.h"
#include "terminal/charset.h"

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
  // Typed text in this character set (UTF-8 unless told otherwise); not owned.
  void UseCharset(const TerminalCharset* charset) { charset_ = charset; }

 private:
  // kString: an OSC, DCS, APC, PM or SOS string, dropped whole up to BEL or ESC \ (kStringEscape
  // after its ESC).
  enum class State { kGround, kEscape, kCsi, kLinuxFunction, kSs3, kString, kStringEscape, kUtf8 };
  void Escape(std::uint8_t byte, std::vector<Key>& keys);
  void Ground(std::uint8_t byte, std::vector<Key>& keys);
  void Sequence(std::uint8_t byte, std::vector<Key>& keys);
  void FinishCsi(std::uint8_t final_byte, std::vector<Key>& keys);
  void FinishSs3(std::uint8_t final_byte, std::vector<Key>& keys);

  State state_ = State::kGround;
  std::uint8_t introducer_ = 0;  // the byte after ESC that began the sequence or string
  std::string parameters_;       // of a CSI or SS3 sequence; for a string, whether it has any
  bool overlong_ = false;        // too long to be a key: dropped at its end
  Utf8Decoder utf8_;
  std::optional<CursorReport> report_;
  const TerminalCharset* charset_ = nullptr;
};

}  // namespace indemnity::platform
