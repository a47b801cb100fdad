// SPDX-License-Identifier: MIT
// Words from outside reach the terminal with their control characters shown, in every locale.
#include "terminal/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace indemnity {
namespace {

struct Case {
  const char* what;
  std::string text;
  std::string utf8;         // as shown in a UTF-8 locale
  std::string single_byte;  // and in a single-byte one (ISO 8859-1)
};

TEST(Printable, ShowsEveryControlCharacter) {
  const Case cases[] = {
      {"plain words", "Queue \"office\" not found.", "Queue \"office\" not found.",
       "Queue \"office\" not found."},
      {"a line feed stays", "a\nb", "a\nb", "a\nb"},
      {"a title and a clear", "\x1b]0;PWNED\x07\x1b[2J", "^[]0;PWNED^G^[[2J", "^[]0;PWNED^G^[[2J"},
      {"NUL, tab, return, unit separator", std::string("\0\t\r\x1f", 4), "^@^I^M^_", "^@^I^M^_"},
      {"DEL", "a\x7f", "a^?", "a^?"},
      {"U+009B, the 8-bit CSI, in UTF-8",
       "\xc2\x9b"
       "2J",
       "\\x9b2J",
       "\xc2\\x9b"
       "2J"},
      {"U+0085, next line, in UTF-8", "\xc2\x85", "\\x85", "\xc2\\x85"},
      {"a bare 8-bit CSI byte",
       "\x9b"
       "2J",
       "\\x9b2J", "\\x9b2J"},
      {"a pound sign",
       "\xc2\xa3"
       "5",
       "\xc2\xa3"
       "5",
       "\xc2\xa3"
       "5"},
      {"a Latin-1 pound sign",
       "\xa3"
       "5",
       "\\xa35",
       "\xa3"
       "5"},
      {"a three-byte character", "\xe2\x82\xac", "\xe2\x82\xac", "\xe2\\x82\xac"},
      {"an overlong ESC", "\xc0\x9b", "\\xc0\\x9b", "\xc0\\x9b"},
      {"an overlong three-byte CSI", "\xe0\x82\x9b", "\\xe0\\x82\\x9b", "\xe0\\x82\\x9b"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80", "\xed\xa0\\x80"},
      {"a sequence cut short", "\xe2\x82", "\\xe2\\x82", "\xe2\\x82"},
      {"a character above U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80",
       "\xf4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Printable(c.text, true), c.utf8);
    EXPECT_EQ(Printable(c.text, false), c.single_byte);
  }
}

// Nothing that leaves is a control character but the line feed, whatever came in.
TEST(Printable, LeavesNoControlCharacterForAnyByte) {
  for (const bool utf8 : {true, false}) {
    for (int first = 0; first < 256; ++first) {
      for (const int second : {0x1b, 0x80, 0x9b, 0xa0, 0xbf}) {
        const std::string shown =
            Printable(std::string{static_cast<char>(first), static_cast<char>(second)}, utf8);
        for (std::size_t i = 0; i < shown.size(); ++i) {
          const auto byte = static_cast<unsigned char>(shown[i]);
          EXPECT_FALSE((byte < 0x20 && byte != '\n') || byte == 0x7f) << first << " " << second;
          if (!utf8) {
            EXPECT_FALSE(byte >= 0x80 && byte < 0xa0) << first << " " << second;
          }
          // In UTF-8, a C2 lead is never followed by a C1 continuation.
          if (utf8 && byte == 0xc2 && i + 1 < shown.size()) {
            EXPECT_GE(static_cast<unsigned char>(shown[i + 1]), 0xa0) << first << " " << second;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace indemnity
