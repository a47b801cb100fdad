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

namespace indemnity {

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
  // kString: an OSC, DCS, APC, PM or SOS string, dropped whole up to BEL, ESC \ or ST
  // (kStringEscape after its ESC). kMouse: the three bytes of a mouse report after ESC [ M.
  enum class State {
    kGround,
    kEscape,
    kCsi,
    kLinuxFunction,
    kSs3,
    kString,
    kStringEscape,
    kUtf8,
    kMouse
  };
  void Escape(std::uint8_t byte, std::vector<Key>& keys);
  // The sequence or string that ESC `byte` begins, or its 8-bit form (`eight_bit`); false when
  // `byte` begins none.
  bool Introduce(std::uint8_t byte, bool eight_bit);
  void Ground(std::uint8_t byte, std::vector<Key>& keys);
  // A typed character; after ESC it is Alt with that character.
  void Character(Key key, std::vector<Key>& keys);
  // The character `code_point` of a UTF-8 text; a C1 control among them begins a sequence.
  void Decoded(char32_t code_point, std::vector<Key>& keys);
  // A byte that is no character: after ESC, the Escape key alone.
  void Dropped(std::vector<Key>& keys);
  void InString(std::uint8_t byte);
  void Sequence(std::uint8_t byte, std::vector<Key>& keys);
  void FinishCsi(std::uint8_t final_byte, std::vector<Key>& keys);
  void FinishSs3(std::uint8_t final_byte, std::vector<Key>& keys);
  bool Utf8() const { return charset_ == nullptr || charset_->Utf8(); }

  State state_ = State::kGround;
  std::uint8_t introducer_ = 0;  // the byte after ESC that began the sequence or string
  bool eight_bit_ = false;       // begun by the 8-bit form of that ESC and byte
  bool alt_ = false;             // an ESC waits for the character it makes an Alt key of
  std::uint8_t previous_ = 0;    // the byte before, in a string
  int mouse_left_ = 0;           // bytes of a mouse report still to come
  std::string parameters_;       // of a CSI or SS3 sequence; for a string, whether it has any
  bool overlong_ = false;        // too long to be a key: dropped at its end
  Utf8Decoder utf8_;
  std::optional<CursorReport> report_;
  const TerminalCharset* charset_ = nullptr;
};

}  // namespace indemnity
