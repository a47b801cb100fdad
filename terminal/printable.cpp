// SPDX-License-Identifier: MIT
#include "terminal/printable.h"

#include <cstdint>

namespace indemnity {
namespace {

// Rewrites text in a single pass so that control bytes come out as visible ASCII: Printable sorts
// each position by its byte value, Utf8Character tells it how many bytes belong together, and
// AppendHex spells out what may not pass as it is.
void AppendHex(std::string& out, std::uint32_t value) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[(value >> 4) & 0xF];
  out += kDigits[value & 0xF];
}

// The length of the well-formed UTF-8 character at the start of `text` (no overlong form, no
// surrogate, nothing above U+10FFFF) and its code point; 0 when there is none.
std::size_t Utf8Character(std::string_view text, std::uint32_t& code_point) {
  // `text` must not be empty; Printable's loop condition ensures that.
  const auto lead = static_cast<std::uint8_t>(text[0]);
  const std::size_t length = lead < 0xC2   ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  if (length == 0 || text.size() < length) return 0;
  // Keeps the lead byte's payload bits: for length 3 the mask is 0x0F, so 0xE2 gives 2.
  code_point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  // Indexed by length: E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
  constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code_point < kLeast[length] || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF))
    return 0;
  return length;
}

}  // namespace

std::string Printable(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte == '\n' || (byte >= 0x20 && byte < 0x7F)) {
      out += static_cast<char>(byte);
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += '^';
      // Flipping bit 6 gives the caret letter: 0x1B becomes "[", 0x7F becomes "?".
      out += static_cast<char>(byte ^ 0x40);
      ++i;
    } else if (!utf8) {
      if (byte < 0xA0)
        AppendHex(out, byte);
      else
        out += static_cast<char>(byte);
      ++i;
    } else if (std::uint32_t code_point = 0;
               const std::size_t length = Utf8Character(text.substr(i), code_point)) {
      // A C1 control encoded in two bytes, C2 9B, becomes one "\x9b".
      if (code_point < 0xA0)
        AppendHex(out, code_point);
      else
        out.append(text.substr(i, length));
      i += length;
    } else {
      // Steps over one byte only, so a valid character right after a broken lead is kept: E2 41
      // gives "\xe2A".
      AppendHex(out, byte);
      ++i;
    }
  }
  return out;
}

}  // namespace indemnity
