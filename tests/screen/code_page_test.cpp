// SPDX-License-Identifier: MIT
#include "screen/code_page.h"

#include <gtest/gtest.h>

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
