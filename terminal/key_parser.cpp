// SPDX-License-Identifier: MIT
#include "terminal/key_parser.h"

#include <cstdlib>

#include "screen/code_page.h"
#include "screen/control_codes.h"

namespace indemnity {
namespace {

constexpr std::uint8_t kEsc = control::kEscape;
constexpr std::size_t kLongestSequence = 32;
constexpr std::uint8_t kStringTerminator = 0x9C;  // ST, the 8-bit form of ESC and backslash
constexpr std::uint8_t kKeypadFive = 76;          // the PC key code of the keypad's 5
constexpr int kMouseReportBytes = 3;              // button, column, row

Key Scan(std::uint8_t scan) { return Key{0, scan}; }

// BEL ends a terminal string; CAN and SUB abandon it.
bool EndsString(std::uint8_t byte) { return byte == 0x07 || byte == 0x18 || byte == 0x1A; }

std::optional<Key> LetterKey(std::uint8_t letter) {
  switch (letter) {
    case 'A':
      return Scan(scan::kUp);
    case 'B':
      return Scan(scan::kDown);
    case 'C':
      return Scan(scan::kRight);
    case 'D':
      return Scan(scan::kLeft);
    case 'H':
      return Scan(scan::kHome);
    case 'F':
      return Scan(scan::kEnd);
    case 'E':  // the keypad's 5 with Num Lock off
    case 'G':
      return Scan(kKeypadFive);
    case 'P':
      return Scan(scan::kF1);
    case 'Q':
      return Scan(scan::kF1 + 1);
    case 'S':
      return Scan(scan::kF1 + 3);
    default:
      return std::nullopt;
  }
}

std::optional<Key> TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return Scan(scan::kHome);
    case 2:
      return Scan(scan::kInsert);
    case 3:
      return Scan(scan::kDelete);
    case 4:
    case 8:
      return Scan(scan::kEnd);
    case 5:
      return Scan(scan::kPageUp);
    case 6:
      return Scan(scan::kPageDown);
    case 23:
      return Scan(scan::kF11);
    case 24:
      return Scan(scan::kF12);
    default:
      break;
  }
  if (number >= 11 && number <= 15) return Scan(static_cast<std::uint8_t>(scan::kF1 + number - 11));
  if (number >= 17 && number <= 21)
    return Scan(static_cast<std::uint8_t>(scan::kF1 + 5 + number - 17));
  return std::nullopt;
}

// The numbers of "12;5" as 12 and 5; missing ones are 0.
std::vector<int> Numbers(const std::string& parameters) {
  std::vector<int> numbers(1, 0);
  for (const char c : parameters) {
    if (c == ';')
      numbers.push_back(0);
    else if (c >= '0' && c <= '9' && numbers.back() < 100000)
      numbers.back() = numbers.back() * 10 + (c - '0');
  }
  return numbers;
}

// The PC key code that Alt gives with `c`: that of its key for letters, digits, "-" and "=",
// none for the rest (still a key that delivers no character).
std::uint8_t AltScan(std::uint8_t c) {
  static constexpr char kRows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  constexpr std::uint8_t kFirstRow = 0x10;  // Q
  if (c >= 'A' && c <= 'Z') c = static_cast<std::uint8_t>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') {
    for (std::size_t i = 0; i + 1 < sizeof kRows; ++i)
      if (kRows[i] == static_cast<char>(c)) return static_cast<std::uint8_t>(kFirstRow + i);
  }
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(0x78 + c - '1');
  if (c == '0') return 0x81;
  if (c == '-') return 0x82;
  if (c == '=') return 0x83;
  return 0;
}

// What the keypad sends in its application mode (ESC O and a letter): its digits, ".", "+",
// "-", "*", "/", "=", "," and Tab as the characters they are.
std::optional<Key> KeypadKey(std::uint8_t final_byte) {
  if (final_byte >= 'p' && final_byte <= 'y')
    return Key{static_cast<std::uint8_t>('0' + final_byte - 'p'), 0};
  switch (final_byte) {
    case 'n':
      return Key{'.', 0};
    case 'k':
      return Key{'+', 0};
    case 'm':
      return Key{'-', 0};
    case 'j':
      return Key{'*', 0};
    case 'o':
      return Key{'/', 0};
    case 'X':
      return Key{'=', 0};
    case 'l':
      return Key{',', 0};
    case 'I':
      return Key{'\t', 0};
    default:
      return std::nullopt;
  }
}

// The 7-bit form (the byte after ESC) of a C1 control that begins a sequence or a string: CSI,
// SS3, DCS, SOS, OSC, PM, APC; 0 for the other C1 controls.
std::uint8_t SevenBitForm(char32_t c1) {
  switch (c1) {
    case 0x9B:
      return '[';
    case 0x8F:
      return 'O';
    case 0x90:
      return 'P';
    case 0x98:
      return 'X';
    case 0x9D:
      return ']';
    case 0x9E:
      return '^';
    case 0x9F:
      return '_';
    default:
      return 0;
  }
}

bool IsC1(char32_t c) { return c >= 0x80 && c <= 0x9F; }

}  // namespace

void KeyParser::Reset() {
  state_ = State::kGround;
  parameters_.clear();
  overlong_ = false;
  eight_bit_ = false;
  alt_ = false;
  mouse_left_ = 0;
  utf8_.Reset();
}

std::optional<CursorReport> KeyParser::TakeCursorReport() {
  auto report = report_;
  report_.reset();
  return report;
}

void KeyParser::Timeout(std::vector<Key>& keys) {
  const bool introduced_only =
      (state_ == State::kCsi || state_ == State::kSs3 || state_ == State::kString) &&
      parameters_.empty() && !eight_bit_;
  if (state_ == State::kEscape || alt_) {
    keys.push_back(kEscapeKey);  // alone, or before a character cut short
  } else if (introduced_only) {
    // ESC and "[", "O", "]" or the like, and nothing more: Alt with that character.
    keys.push_back(Key{0, AltScan(introducer_)});
  }
  // Anything else unfinished (a string cut short, say) is dropped.
  Reset();
}

void KeyParser::Feed(std::uint8_t byte, std::vector<Key>& keys) {
  switch (state_) {
    case State::kGround:
      Ground(byte, keys);
      return;
    case State::kEscape:
      Escape(byte, keys);
      return;
    case State::kCsi:
    case State::kSs3:
      Sequence(byte, keys);
      return;
    case State::kLinuxFunction:
      if (byte >= 'A' && byte <= 'E')
        keys.push_back(Scan(static_cast<std::uint8_t>(scan::kF1 + byte - 'A')));
      Reset();
      return;
    case State::kMouse:
      if (--mouse_left_ == 0) Reset();
      return;
    case State::kString:
      InString(byte);
      return;
    case State::kStringEscape:
      Reset();
      // ESC \ ends the string; ESC and anything else ends it too, and begins a sequence anew.
      if (byte != '\\') Escape(byte, keys);
      return;
    case State::kUtf8:
      if ((byte & 0xC0) != 0x80) {
        Dropped(keys);  // an incomplete character
        Reset();
        Ground(byte, keys);
        return;
      }
      if (const auto c = utf8_.Feed(byte)) {
        state_ = State::kGround;
        Decoded(*c, keys);
      }
      return;
  }
}

void KeyParser::InString(std::uint8_t byte) {
  // ST ends the string: the byte itself in a single-byte set; in UTF-8 its two bytes, or the
  // byte alone where it cannot continue a character.
  const bool terminator =
      byte == kStringTerminator && (!Utf8() || previous_ < 0x80 || previous_ == 0xC2);
  previous_ = byte;
  if (byte == kEsc) {
    state_ = State::kStringEscape;
  } else if (EndsString(byte) || terminator) {
    Reset();  // the string's end, or its abandonment
  } else {
    if (parameters_.empty()) parameters_.push_back('+');  // no longer a typed ESC ]
  }
}

bool KeyParser::Introduce(std::uint8_t byte, bool eight_bit) {
  State next;
  if (byte == '[') {
    next = State::kCsi;
  } else if (byte == 'O') {
    next = State::kSs3;
  } else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') {
    next = State::kString;
  } else {
    return false;
  }
  Reset();
  state_ = next;
  introducer_ = byte;
  eight_bit_ = eight_bit;
  previous_ = 0;
  return true;
}

void KeyParser::Escape(std::uint8_t byte, std::vector<Key>& keys) {
  if (Introduce(byte, false)) return;
  Reset();
  if (byte == kEsc) {
    keys.push_back(kEscapeKey);  // the second ESC begins anew
    state_ = State::kEscape;
  } else if (byte < 0x20 || byte == 0x7F) {
    // A control key after Escape (Enter, Backspace) is that key: Escape, then it.
    keys.push_back(kEscapeKey);
    Ground(byte, keys);
  } else {
    // ESC and a character at once: Alt with that character, unless the character turns out
    // to be none.
    alt_ = true;
    Ground(byte, keys);
  }
}

void KeyParser::Character(Key key, std::vector<Key>& keys) {
  if (alt_) key = Key{0, AltScan(key.code)};
  alt_ = false;
  keys.push_back(key);
}

void KeyParser::Decoded(char32_t code_point, std::vector<Key>& keys) {
  if (IsC1(code_point)) {
    Dropped(keys);
    Introduce(SevenBitForm(code_point), true);  // other C1 controls are dropped
    return;
  }
  if (const auto code = CodeOf(code_point))
    Character(Key{*code, 0}, keys);
  else
    Dropped(keys);
}

void KeyParser::Dropped(std::vector<Key>& keys) {
  if (alt_) keys.push_back(kEscapeKey);  // after ESC: the Escape key alone
  alt_ = false;
}

// The parameters of a CSI (ESC [) or SS3 (ESC O) sequence up to its final byte.
void KeyParser::Sequence(std::uint8_t byte, std::vector<Key>& keys) {
  const bool csi = state_ == State::kCsi;
  if (csi && byte == '[' && parameters_.empty()) {
    state_ = State::kLinuxFunction;
  } else if (byte >= (csi ? 0x20 : 0x30) && byte <= 0x3F) {
    if (parameters_.size() < kLongestSequence)
      parameters_ += static_cast<char>(byte);
    else
      overlong_ = true;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    if (overlong_)
      Reset();
    else if (csi)
      FinishCsi(byte, keys);
    else
      FinishSs3(byte, keys);
  } else {
    Reset();  // broken sequence: dropped, and the byte read afresh
    Ground(byte, keys);
  }
}

void KeyParser::Ground(std::uint8_t byte, std::vector<Key>& keys) {
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte == 0x7F || byte == control::kBackspace) {
    keys.push_back(kBackspaceKey);
  } else if (byte == 0) {
    keys.push_back(Key{0, scan::kAt});
  } else if (byte < 0x80) {
    Character(Key{byte, 0}, keys);
  } else if (IsC1(byte) && (!Utf8() || SevenBitForm(byte) != 0)) {
    // A C1 control sent as one byte (in UTF-8 no character begins with it).
    Decoded(byte, keys);
  } else if (!Utf8()) {
    if (const auto code = charset_->CodeOfByte(byte))
      Character(Key{*code, 0}, keys);
    else
      Dropped(keys);  // not in the character set
  } else {
    utf8_.Feed(byte);
    if (utf8_.Pending())
      state_ = State::kUtf8;
    else
      Dropped(keys);  // not valid UTF-8
  }
}

void KeyParser::FinishCsi(std::uint8_t final_byte, std::vector<Key>& keys) {
  const std::vector<int> numbers = Numbers(parameters_);
  const bool private_marker =
      !parameters_.empty() && (parameters_[0] < '0' || parameters_[0] > ';');
  std::optional<Key> key;
  if (final_byte == 'M' && parameters_.empty()) {
    Reset();  // a mouse report: its three bytes follow
    state_ = State::kMouse;
    mouse_left_ = kMouseReportBytes;
    return;
  }
  if (private_marker) {
    // Private replies (device attributes and the like) are no keys.
  } else if (final_byte == 'R' && numbers.size() == 2) {
    report_ = CursorReport{numbers[0], numbers[1]};
  } else if (final_byte == '~') {
    key = TildeKey(numbers[0]);
  } else if (final_byte == 'Z') {
    key = Scan(scan::kTab);
  } else {
    key = LetterKey(final_byte);
  }
  if (key) keys.push_back(*key);
  Reset();
}

void KeyParser::FinishSs3(std::uint8_t final_byte, std::vector<Key>& keys) {
  if (final_byte == 'M') {
    keys.push_back(kEnterKey);
  } else if (final_byte == 'R') {
    keys.push_back(Scan(scan::kF1 + 2));
  } else if (const auto typed = KeypadKey(final_byte)) {
    keys.push_back(*typed);
  } else if (const auto key = LetterKey(final_byte)) {
    keys.push_back(*key);
  }
  Reset();
}

}  // namespace indemnity
