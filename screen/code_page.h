// SPDX-License-Identifier: MIT
// Code page 437: the PC character set the screen shows and the keyboard types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace indemnity {

// The Unicode glyph shown for a screen cell holding `code` (code 0 shows as a blank).
char32_t GlyphOf(std::uint8_t code);

// A one-column printable ASCII look-alike of the glyph of `code` (ASCII is itself).
char PlainOf(std::uint8_t code);

// The capital letter of `code`: a to z, and the seven accented small letters that have a capital
// in the code page (ä ö ü é ñ å ç); any other code is itself.
std::uint8_t UpperCaseOf(std::uint8_t code);

// The code page 437 byte for a typed Unicode character, if the code page has it.
std::optional<std::uint8_t> CodeOf(char32_t glyph);

// The glyph of `code` appended to `out` in UTF-8.
void AppendGlyph(std::string& out, std::uint8_t code);

// Code page 437 text as its glyphs in UTF-8.
std::string Utf8FromCodePage(std::string_view text);

// UTF-8 text in code page 437; characters the code page lacks, and broken sequences, are left out.
std::string CodePageFromUtf8(std::string_view utf8);

// UTF-8 read one byte at a time: the one decoder of typed, configured and page text.
class Utf8Decoder {
 public:
  // The character that `byte` completes, if any. A byte that cannot go on with the sequence
  // begun drops that sequence and is read afresh; a byte that cannot begin one is dropped.
  std::optional<char32_t> Feed(std::uint8_t byte);
  // A sequence is begun and not finished.
  bool Pending() const { return left_ != 0; }
  void Reset() { left_ = 0; }

 private:
  char32_t code_point_ = 0;
  int left_ = 0;  // continuation bytes still to come
};

}  // namespace indemnity
