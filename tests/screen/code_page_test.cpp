// SPDX-License-Identifier: MIT
#include "screen/code_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace indemnity {
namespace {

TEST(CodePage, EveryCodeFromOneUpReadsBackFromItsGlyph) {
  for (int code = 1; code < 256; ++code) {
    const std::string byte(1, static_cast<char>(code));
    EXPECT_EQ(CodePageFromUtf8(Utf8FromCodePage(byte)), byte) << code;
  }
  EXPECT_EQ(Utf8FromCodePage(std::string(1, '\0')), " ");
}

// Every code: only the letters whose glyph has a capital in the code page change, to that
// capital.
TEST(CodePage, UpperCaseOfEveryCode) {
  const std::u32string small =
      U"abcdefghijklmnopqrstuvwxyz\u00e4\u00f6\u00fc\u00e9\u00f1\u00e5\u00e7";
  const std::u32string capital =
      U"ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00c4\u00d6\u00dc\u00c9\u00d1\u00c5\u00c7";
  int changed = 0;
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    const std::uint8_t upper = UpperCaseOf(byte);
    if (upper == byte) continue;
    ++changed;
    const auto letter = small.find(GlyphOf(byte));
    ASSERT_NE(letter, std::u32string::npos) << code;
    EXPECT_EQ(GlyphOf(upper), capital[letter]) << code;
  }
  EXPECT_EQ(changed, 26 + 7);
}

TEST(CodePage, SettingsInUtf8BecomeCodePageText) {
  EXPECT_EQ(CodePageFromUtf8("Caf\xc3\xa9, \xc2\xa3"
                             "5"),
            "Caf\x82, \x9c"
            "5");
  EXPECT_EQ(CodePageFromUtf8("a\xe2\x82\xac"
                             "b"),
            "ab");                            // the euro sign is not in the code page
  EXPECT_EQ(CodePageFromUtf8("a\xc3"), "a");  // cut short
  EXPECT_EQ(CodePageFromUtf8("a\x9c"
                             "b"),
            "ab");                              // not UTF-8 at all
  EXPECT_EQ(CodePageFromUtf8("\xc3(x"), "(x");  // a broken sequence
  EXPECT_EQ(*CodeOf(U'\u03B2'), 0xE1);          // beta typed for sharp s
}

}  // namespace
}  // namespace indemnity
