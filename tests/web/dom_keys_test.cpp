// SPDX-License-Identifier: MIT
// Keyboard events as PC keys.
#include "web/dom_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/code_page.h"

namespace indemnity::web {
namespace {

// Checks how a browser's key name and modifier flags become the code and scan number of a PC key,
// or no key at all. The first test runs a table of cases through KeyFromDom. The second takes
// codes 32 to 255, turns each into its glyph and expects the glyph, pressed as a key, to give the
// same code back.
struct Case {
  std::string key;
  DomModifiers modifiers;
  std::optional<Key> expected;
};

constexpr DomModifiers kNone{};
constexpr DomModifiers kCtrl{true, false, false, false};
constexpr DomModifiers kShift{false, true, false, false};
constexpr DomModifiers kAlt{false, false, true, false};
// Ctrl and Alt are both set here, yet the character itself is typed: @ gives @, where Ctrl alone
// gives code 0 with scan 3.
constexpr DomModifiers kAltGraph{true, false, true, true};  // AltGr as Windows reports it

TEST(DomKeys, AsThePcKeyboardDeliversThem) {
  // With Ctrl, a letter or bracket gives the low five bits of its code: c is 63 hex and gives 3, ]
  // is 5D hex and gives 29. Ctrl-H and Ctrl-[ also carry the scan numbers of Backspace and Escape.
  const Case cases[] = {
      {"a", kNone, Key{'a', 0}},
      {"Z", kShift, Key{'Z', 0}},
      {" ", kNone, Key{' ', 0}},
      {"~", kNone, Key{'~', 0}},
      {"\xc2\xa3", kNone, Key{0x9C, 0}},      // the pound sign
      {"\xc3\xa9", kNone, Key{0x82, 0}},      // e acute
      {"\xce\xb2", kNone, Key{0xE1, 0}},      // Greek beta types the German sharp s
      {"\xe2\x82\xac", kNone, std::nullopt},  // the euro sign is not in the code page
      {"Enter", kNone, Key{13, 0}},
      {"Backspace", kNone, Key{8, 14}},
      {"Escape", kNone, Key{27, 1}},
      {"Tab", kNone, Key{9, 0}},
      {"Tab", kShift, Key{0, 15}},
      {"ArrowLeft", kNone, Key{0, 75}},
      {"ArrowRight", kNone, Key{0, 77}},
      {"ArrowUp", kNone, Key{0, 72}},
      {"ArrowDown", kNone, Key{0, 80}},
      {"Home", kNone, Key{0, 71}},
      {"End", kNone, Key{0, 79}},
      {"PageUp", kNone, Key{0, 73}},
      {"PageDown", kNone, Key{0, 81}},
      {"Insert", kNone, Key{0, 82}},
      {"Delete", kNone, Key{0, 83}},
      {"F1", kNone, Key{0, 59}},
      {"F5", kCtrl, Key{0, 63}},
      {"F10", kNone, Key{0, 68}},
      {"F11", kNone, Key{0, 133}},
      {"F12", kNone, Key{0, 134}},
      {"c", kCtrl, Key{3, 0}},  // Ctrl-C is an ordinary character
      {"C", DomModifiers{true, true, false, false}, Key{3, 0}},
      {"l", kCtrl, Key{12, 0}},
      {"h", kCtrl, Key{8, 14}},
      {"[", kCtrl, Key{27, 1}},
      {"@", kCtrl, Key{0, 3}},
      {"]", kCtrl, Key{29, 0}},
      {"1", kCtrl, std::nullopt},
      {"a", kAlt, std::nullopt},
      {"@", kAltGraph, Key{'@', 0}},
      {"\\", kAltGraph, Key{'\\', 0}},
      {"Shift", kShift, std::nullopt},
      {"Dead", kNone, std::nullopt},
      {"F13", kNone, std::nullopt},
      {"", kNone, std::nullopt},
      {"ab", kNone, std::nullopt},
      {"\xe2\x82", kNone, std::nullopt},  // a cut-short sequence
  };
  for (const Case& c : cases) {
    const auto key = KeyFromDom(c.key, c.modifiers);
    EXPECT_EQ(key.has_value(), c.expected.has_value()) << c.key;
    // Both sides must hold a key before the fields are read; a mismatch has been reported just
    // above.
    if (key && c.expected) {
      EXPECT_EQ(key->code, c.expected->code) << c.key;
      EXPECT_EQ(key->scan, c.expected->scan) << c.key;
    }
  }
}

TEST(DomKeys, EveryCodePageCharacterCanBeTyped) {
  for (int code = 32; code < 256; ++code) {
    std::string glyph;
    AppendGlyph(glyph, static_cast<std::uint8_t>(code));
    const auto key = KeyFromDom(glyph, kNone);
    // ASSERT ends the test here when there is no key, because the next line reads through it.
    ASSERT_TRUE(key) << code;
    EXPECT_EQ(key->code, code);
  }
}

}  // namespace
}  // namespace indemnity::web
