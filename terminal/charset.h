// SPDX-License-Identifier: MIT
// The character set the terminal speaks: UTF-8, or the single-byte set of the locale (ISO 8859-1,
// -15 and the like), with a plain stand-in for each code page 437 glyph that set lacks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace indemnity {

class TerminalCharset {
 public:
  // UTF-8: today's terminals, and the choice for UTF-8 and for the C/POSIX locale.
  TerminalCharset();
  // From the C library's LC_CTYPE locale in force (setlocale must have been called), whose
  // character set the platform names `codeset` ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968"...).
  static TerminalCharset FromLocale(std::string_view codeset);

  bool Utf8() const { return utf8_; }
  // The bytes that show the glyph of code page `code`.
  void Append(std::string& out, std::uint8_t code) const {
    const Glyph& glyph = glyphs_[code];
    out.append(glyph.bytes.data(), glyph.size);
  }
  std::size_t Size(std::uint8_t code) const { return glyphs_[code].size; }
  // For a single-byte set: the code page code typed as byte `byte` (128 to 255), if any.
  std::optional<std::uint8_t> CodeOfByte(std::uint8_t byte) const;

 private:
  struct Glyph {
    std::array<char, 4> bytes{};
    std::uint8_t size = 0;
  };
  bool utf8_ = true;
  std::array<Glyph, 256> glyphs_;
  std::array<std::int16_t, 256> typed_{};  // -1: no code page code
};

}  // namespace indemnity
