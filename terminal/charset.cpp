// SPDX-License-Identifier: MIT
#include "terminal/charset.h"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "screen/code_page.h"

namespace indemnity {

// Builds the bytes that show each of the 256 codes and, for a single-byte set, the way back from
// typed bytes to codes. The constructor fills the glyph table with UTF-8 and marks each typed byte
// as having no code. FromLocale starts from that object and either returns it as it is or
// overwrites the glyphs and fills in the typed bytes from 128 up.
TerminalCharset::TerminalCharset() {
  for (int code = 0; code < 256; ++code) {
    std::string bytes;
    AppendGlyph(bytes, static_cast<std::uint8_t>(code));
    Glyph& glyph = glyphs_[static_cast<std::size_t>(code)];
    glyph.size = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(glyph.bytes.data(), bytes.data(), bytes.size());
  }
  typed_.fill(-1);
}

TerminalCharset TerminalCharset::FromLocale(std::string_view codeset) {
  TerminalCharset charset;
  // UTF-8 and ASCII (the C locale) both get UTF-8, as do multibyte sets other than UTF-8.
  if (MB_CUR_MAX != 1 || codeset == "ANSI_X3.4-1968" || codeset == "UTF-8") return charset;
  charset.utf8_ = false;
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = GlyphOf(static_cast<std::uint8_t>(code));
    char byte = PlainOf(static_cast<std::uint8_t>(code));
    if (glyph >= 0x80) {
      char buffer[MB_LEN_MAX];
      std::mbstate_t state{};
      const std::size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(glyph), &state);
      // Bytes 80-9F are the C1 controls in the ISO 8859 sets: never sent as glyphs.
      if (n == 1 && static_cast<unsigned char>(buffer[0]) >= 0xA0) byte = buffer[0];
    }
    Glyph& out = charset.glyphs_[static_cast<std::size_t>(code)];
    out.bytes[0] = byte;
    out.size = 1;
  }
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const char in = static_cast<char>(byte);
    wchar_t wide = 0;
    std::mbstate_t state{};
    if (std::mbrtowc(&wide, &in, 1, &state) != 1) continue;
    // In ISO 8859-1, byte E9 is U+00E9, so it types code 130; a byte whose character has no code
    // keeps -1.
    if (const auto code = CodeOf(static_cast<char32_t>(wide)))
      charset.typed_[static_cast<std::size_t>(byte)] = *code;
  }
  return charset;
}

std::optional<std::uint8_t> TerminalCharset::CodeOfByte(std::uint8_t byte) const {
  const std::int16_t code = typed_[byte];
  if (code < 0) return std::nullopt;
  return static_cast<std::uint8_t>(code);
}

}  // namespace indemnity
