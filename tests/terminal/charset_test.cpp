// SPDX-License-Identifier: MIT
#include "terminal/charset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "screen/code_page.h"

namespace indemnity {
namespace {

TEST(TerminalCharset, UnlessToldOtherwiseItIsUtf8) {
  const TerminalCharset charset;
  EXPECT_TRUE(charset.Utf8());
  for (int code = 0; code < 256; ++code) {
    std::string expected, got;
    AppendGlyph(expected, static_cast<std::uint8_t>(code));
    charset.Append(got, static_cast<std::uint8_t>(code));
    EXPECT_EQ(got, expected) << code;
    EXPECT_EQ(charset.Size(static_cast<std::uint8_t>(code)), expected.size());
  }
}

TEST(TerminalCharset, TheCLocaleKeepsUtf8) {
  std::setlocale(LC_CTYPE, "C");
  EXPECT_TRUE(TerminalCharset::FromLocale("ANSI_X3.4-1968").Utf8());
}

// A single-byte set whose glyphs the locale cannot write: the plain stand-ins, one byte each.
TEST(TerminalCharset, ASingleByteSetTakesWhatTheLocaleWrites) {
  std::setlocale(LC_CTYPE, "C");
  const TerminalCharset charset = TerminalCharset::FromLocale("ISO-8859-1");
  EXPECT_FALSE(charset.Utf8());
  std::string got;
  charset.Append(got, 'A');
  charset.Append(got, 0xC4);  // box drawing, single horizontal
  EXPECT_EQ(got, "A-");
  EXPECT_EQ(charset.Size(0xC4), 1u);
}

// Every glyph of the code page has a one-column printable ASCII stand-in, and ASCII is itself:
// the columns stay right in any single-byte set.
TEST(TerminalCharset, EveryGlyphHasAPlainPrintableStandIn) {
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = GlyphOf(static_cast<std::uint8_t>(code));
    const char stand_in = PlainOf(static_cast<std::uint8_t>(code));
    EXPECT_GE(stand_in, 0x20) << code;
    EXPECT_LT(stand_in, 0x7F) << code;
    if (glyph >= 0x20 && glyph < 0x7F) {
      EXPECT_EQ(stand_in, static_cast<char>(glyph));
    }
  }
  EXPECT_EQ(PlainOf(0xC4), '-');  // box drawing, single horizontal
  EXPECT_EQ(PlainOf(0xBA), '|');  // double vertical
  EXPECT_EQ(PlainOf(0xCE), '+');  // double crossing
  EXPECT_EQ(PlainOf(0xB1), '#');  // medium shade
  EXPECT_EQ(PlainOf(0x9C), 'L');  // the pound sign
  EXPECT_EQ(PlainOf(0x82), 'e');  // e acute
  EXPECT_EQ(PlainOf(0x7F), '^');  // the house
}

}  // namespace
}  // namespace indemnity
