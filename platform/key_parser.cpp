// SPDX-License-Identifier: MIT
#include "platform/key_parser.h"

#include <cstdlib>

#include "screen/code_page.h"
#include "screen/control_codes.h"

namespace indemnity::platform {
namespace {

constexpr std::uint8_t kEsc = control::kEscape;
constexpr std::size_t kLongestSequence = 32;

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

}  // namespace

void KeyParser::Reset() {
  state_ = State::kGround;
  parameters_.clear();
  overlong_ = false;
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
      parameters_.empty();
  if (state_ == State::kEscape) {
    keys.push_back(kEscapeKey);
  } else if (introduced_only) {
    // Escape typed, then "[", "O", "]" or the like a moment later.
    keys.push_back(kEscapeKey);
    keys.push_back(Key{introducer_, 0});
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
    case State::kString:
      if (byte == kEsc) {
        state_ = State::kStringEscape;
      } else if (EndsString(byte)) {
        Reset();  // the string's end, or its abandonment
      } else {
        if (parameters_.empty()) parameters_.push_back('+');  // no longer a typed ESC ]
      }
      return;
    case State::kStringEscape:
      Reset();
      // ESC \ ends the string; ESC and anything else ends it too, and begins a sequence anew.
      if (byte != '\\') Escape(byte, keys);
      return;
    case State::kUtf8:
      if ((byte & 0xC0) != 0x80) {
        Reset();  // an incomplete character is dropped
        Ground(byte, keys);
        return;
      }
      if (const auto c = utf8_.Feed(byte)) {
        if (const auto code = CodeOf(*c)) keys.push_back(Key{*code, 0});
        Reset();
      }
      return;
  }
}

void KeyParser::Escape(std::uint8_t byte, std::vector<Key>& keys) {
  introducer_ = byte;
  parameters_.clear();
  if (byte == '[') {
    state_ = State::kCsi;
  } else if (byte == 'O') {
    state_ = State::kSs3;
  } else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') {
    state_ = State::kString;
  } else {
    keys.push_back(kEscapeKey);
    Reset();
    Ground(byte, keys);
  }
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
    keys.push_back(Key{byte, 0});
  } else if (charset_ != nullptr && !charset_->Utf8()) {
    if (const auto code = charset_->CodeOfByte(byte)) keys.push_back(Key{*code, 0});
  } else {
    utf8_.Feed(byte);
    if (utf8_.Pending()) state_ = State::kUtf8;
  }
  // Any other byte is not valid UTF-8, or not in the character set, and is dropped.
}

void KeyParser::FinishCsi(std::uint8_t final_byte, std::vector<Key>& keys) {
  const std::vector<int> numbers = Numbers(parameters_);
  const bool private_marker =
      !parameters_.empty() && (parameters_[0] < '0' || parameters_[0] > ';');
  std::optional<Key> key;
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
  } else if (const auto key = LetterKey(final_byte)) {
    keys.push_back(*key);
  }
  Reset();
}

}  // namespace indemnity::platform
