// SPDX-License-Identifier: MIT
#include "platform/terminal_charset.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "screen/code_page.h"

namespace indemnity::platform {

// Starts out with the output of AppendGlyph for all 256 codes, stored ready-made so that
// FromLocale can return the table as it is or overwrite it. Each result is copied without a length
// check, so the longest one must fit in glyph.bytes.
TerminalCharset::TerminalCharset() {
  for (int code = 0; code < 256; ++code) {
    std::string bytes;
    AppendGlyph(bytes, static_cast<std::uint8_t>(code));
    Glyph& glyph = glyphs_[static_cast<std::size_t>(code)];
    glyph.size = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(glyph.bytes.data(), bytes.data(), bytes.size());
  }
  // -1 marks a byte that stands for no code; it remains so for every byte unless FromLocale builds
  // a single-byte table.
  typed_.fill(-1);
}

// Reads the process's current locale, so setlocale has to run first: a program that never calls it
// is in the C locale and gets the UTF-8 table.
TerminalCharset TerminalCharset::FromLocale() {
  TerminalCharset charset;
  const std::string_view codeset = nl_langinfo(CODESET);
  // UTF-8 and ASCII (the C locale) both get UTF-8, as do multibyte sets other than UTF-8.
  if (MB_CUR_MAX != 1 || codeset == "ANSI_X3.4-1968" || codeset == "UTF-8") return charset;
  charset.utf8_ = false;
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = GlyphOf(static_cast<std::uint8_t>(code));
    char byte = PlainStandIn(glyph);
    if (glyph >= 0x80) {
      char buffer[MB_LEN_MAX];
      std::mbstate_t state{};
      // The test below holds for any single-byte set, not only ISO 8859: KOI8-R has U+2500 at byte
      // 80, yet '-' is sent for it.
      const std::size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(glyph), &state);
      // Bytes 80-9F are the C1 controls in the ISO 8859 sets: never sent as glyphs.
      if (n == 1 && static_cast<unsigned char>(buffer[0]) >= 0xA0) byte = buffer[0];
    }
    Glyph& out = charset.glyphs_[static_cast<std::size_t>(code)];
    // Only the first byte is replaced; the rest of the UTF-8 form stays behind it, so readers must
    // go by size.
    out.bytes[0] = byte;
    out.size = 1;
  }
  // The way back, for typed bytes. Here 80-9F are tried too, since a set may have letters there.
  // Bytes below 80 are left at -1, as are those that do not convert or whose character has no
  // code.
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const char in = static_cast<char>(byte);
    wchar_t wide = 0;
    std::mbstate_t state{};
    if (std::mbrtowc(&wide, &in, 1, &state) != 1) continue;
    if (const auto code = CodeOf(static_cast<char32_t>(wide)))
      charset.typed_[static_cast<std::size_t>(byte)] = *code;
  }
  return charset;
}

// Sixteen signed bits keep code 255 apart from the -1 of an unmapped byte.
std::optional<std::uint8_t> TerminalCharset::CodeOfByte(std::uint8_t byte) const {
  const std::int16_t code = typed_[byte];
  if (code < 0) return std::nullopt;
  return static_cast<std::uint8_t>(code);
}

char PlainStandIn(char32_t glyph) {
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<char>(glyph);
  switch (glyph) {
    // Straight lines must be matched here, before the range test for box drawing further down:
    // U+2500 gives '-', but the corner U+250C falls through to '+'.
    case U'\u2500':
    case U'\u2550':
    case U'\u2261':
    case U'\u2310':
    case U'\u00AC':
      return '-';
    case U'\u2502':
    case U'\u2551':
    case U'\u2320':
    case U'\u2321':
    case U'\u2195':
    case U'\u00A6':
      return '|';
    case U'\u2591':
    case U'\u2592':
    case U'\u2593':
    case U'\u2588':
    case U'\u2584':
    case U'\u258C':
    case U'\u2590':
    case U'\u2580':
    case U'\u25A0':
    case U'\u25AC':
    case U'\u25D8':
    case U'\u25D9':
      return '#';
    case U'\u2191':
    case U'\u25B2':
    case U'\u2302':
      return '^';
    case U'\u2193':
    case U'\u25BC':
    case U'\u221A':
      return 'v';
    case U'\u2192':
    case U'\u25BA':
    case U'\u2265':
    case U'\u00BB':
      return '>';
    case U'\u2190':
    case U'\u25C4':
    case U'\u2264':
    case U'\u00AB':
    case U'\u221F':
      return '<';
    case U'\u2194':
      return '-';
    case U'\u2248':
      return '~';
    case U'\u263A':
    case U'\u263B':
    case U'\u25CB':
    case U'\u2022':
    case U'\u2219':
    case U'\u00B7':
    case U'\u00B0':
    case U'\u263C':
    case U'\u2642':
    case U'\u2640':
      return 'o';
    case U'\u2665':
    case U'\u2666':
    case U'\u2663':
    case U'\u2660':
    case U'\u203C':
      return '*';
    case U'\u266A':
    case U'\u266B':
      return 'd';
    case U'\u00B6':
      return 'P';
    case U'\u00A7':
      return 'S';
    case U'\u21A8':
      return '|';
    case U'\u00A0':
      return ' ';
    case U'\u03B1':
      return 'a';
    case U'\u00DF':
      return 'B';
    case U'\u0393':
      return 'G';
    case U'\u03C0':
      return 'p';
    case U'\u03A3':
      return 'S';
    case U'\u03C3':
      return 's';
    case U'\u00B5':
      return 'u';
    case U'\u03C4':
      return 't';
    case U'\u03A6':
      return 'F';
    case U'\u0398':
      return 'O';
    case U'\u03A9':
      return 'O';
    case U'\u03B4':
      return 'd';
    case U'\u221E':
      return '8';
    case U'\u03C6':
      return 'f';
    case U'\u03B5':
      return 'e';
    case U'\u2229':
      return 'n';
    case U'\u00B1':
      return '+';
    case U'\u00F7':
      return '/';
    case U'\u207F':
      return 'n';
    case U'\u00B2':
      return '2';
    case U'\u20A7':
      return 'P';
    case U'\u0192':
      return 'f';
    case U'\u00A2':
      return 'c';
    case U'\u00A3':
      return 'L';
    case U'\u00A5':
      return 'Y';
    case U'\u00AA':
      return 'a';
    case U'\u00BA':
      return 'o';
    case U'\u00BF':
      return '?';
    case U'\u00A1':
      return '!';
    case U'\u00BD':
    case U'\u00BC':
      return '%';
    default:
      break;
  }
  // Box corners and crossings; accented letters to their base letter where plain.
  if (glyph >= 0x2500 && glyph <= 0x257F) return '+';
  // Ligatures are cut to their first letter, U+00E6 to 'a', because there is room for one
  // character only.
  switch (glyph) {
    case U'\u00C7':
      return 'C';
    case U'\u00FC':
    case U'\u00FB':
    case U'\u00F9':
    case U'\u00FA':
      return 'u';
    case U'\u00E9':
    case U'\u00EA':
    case U'\u00EB':
    case U'\u00E8':
      return 'e';
    case U'\u00E2':
    case U'\u00E4':
    case U'\u00E0':
    case U'\u00E5':
    case U'\u00E1':
    case U'\u00E6':
      return 'a';
    case U'\u00E7':
      return 'c';
    case U'\u00EF':
    case U'\u00EE':
    case U'\u00EC':
    case U'\u00ED':
      return 'i';
    case U'\u00C4':
    case U'\u00C5':
    case U'\u00C6':
      return 'A';
    case U'\u00C9':
      return 'E';
    case U'\u00F4':
    case U'\u00F6':
    case U'\u00F2':
    case U'\u00F3':
      return 'o';
    case U'\u00FF':
      return 'y';
    case U'\u00D6':
      return 'O';
    case U'\u00DC':
      return 'U';
    case U'\u00F1':
      return 'n';
    case U'\u00D1':
      return 'N';
    default:
      // Whatever is listed nowhere above ends here, including control characters and 7F, which the
      // first test lets past.
      return '?';
  }
}

}  // namespace indemnity::platform
