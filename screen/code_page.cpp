// SPDX-License-Identifier: MIT
#include "screen/code_page.h"

#include <array>
#include <utility>

namespace indemnity {
namespace {

// Glyphs for codes 0 to 31, 127 and 128 to 255; 32 to 126 are ASCII.
constexpr std::array<char32_t, 32> kLowGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Indexed by code - 128, so code 186 reads entry 58, U+2551. The order must stay in step with
// kHighPlain. Every entry lies below U+10000, which is what lets AppendGlyph stop at three bytes.
constexpr std::array<char32_t, 128> kHighGlyphs = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

// One-column ASCII look-alikes of the same glyphs, row for row, for a terminal whose character
// set lacks them: box drawing as + - |, shades and blocks as #, arrows and triangles as < > ^ v,
// accented letters as their base letter, the Greek letters as Latin ones.
constexpr std::string_view kLowPlain =
    " oo****o"
    "#o#ooddo"
    "><|*PS#|"
    "^v><<-^v";
// Code 127 falls between the two strings, which serve codes up to 31 and codes from 128, so it has
// a constant of its own.
constexpr char kHousePlain = '^';  // 127
constexpr std::string_view kHighPlain =
    "Cueaaaac"
    "eeeiiiAA"
    "EaAooouu"
    "yOUcLYPf"
    "aiounNao"
    "?--%%!<>"
    "###|++++"
    "++|+++++"
    "++++-+++"
    "+++++-++"
    "++++++++"
    "+++#####"
    "aBGpSsut"
    "FOOd8fen"
    "-+><||/~"
    "ooovn2# ";

}  // namespace

char32_t GlyphOf(std::uint8_t code) {
  if (code < 32) return kLowGlyphs[code];
  if (code == 127) return U'\u2302';
  if (code < 128) return code;
  return kHighGlyphs[code - 128];
}

char PlainOf(std::uint8_t code) {
  if (code < 32) return kLowPlain[code];
  if (code == 127) return kHousePlain;
  if (code < 128) return static_cast<char>(code);
  return kHighPlain[code - 128];
}

std::uint8_t UpperCaseOf(std::uint8_t code) {
  // Small letter and capital: ä ö ü é ñ å ç.
  static constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 7> kAccented = {
      {{132, 142}, {148, 153}, {129, 154}, {130, 144}, {164, 165}, {134, 143}, {135, 128}}};
  if (code >= 'a' && code <= 'z') return static_cast<std::uint8_t>(code - ('a' - 'A'));
  for (const auto& [small, capital] : kAccented)
    if (code == small) return capital;
  return code;
}

// Answers printable ASCII directly and finds the rest by running GlyphOf over the codes, so there
// is no inverse table to keep in step.
std::optional<std::uint8_t> CodeOf(char32_t glyph) {
  if (glyph >= 32 && glyph < 127) return static_cast<std::uint8_t>(glyph);
  // Look-alikes that keyboards commonly produce for two of the Greek letters.
  if (glyph == U'\u03B2') return 0xE1;
  // Code 0xE6 shows U+00B5, the micro sign, so the search below would not find the Greek mu.
  if (glyph == U'\u03BC') return 0xE6;
  for (int code = 1; code < 256; ++code) {
    // 127 is not skipped, since its glyph is U+2302 and not ASCII.
    if (code >= 32 && code < 127) continue;
    if (GlyphOf(static_cast<std::uint8_t>(code)) == glyph) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

void AppendGlyph(std::string& out, std::uint8_t code) {
  const char32_t c = GlyphOf(code);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // Two bytes carry 5 and 6 bits: U+00E9 (code 130) becomes C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes carry 4, 6 and 6 bits: U+2551 becomes E2 95 91.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Control codes do not stay controls here: byte 10 comes out as its glyph, U+25D9.
std::string Utf8FromCodePage(std::string_view text) {
  std::string out;
  for (const char c : text) AppendGlyph(out, static_cast<std::uint8_t>(c));
  return out;
}

std::optional<char32_t> Utf8Decoder::Feed(std::uint8_t byte) {
  if (left_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      // Each continuation byte adds six low bits: C3 leaves 3, then A9 gives (3 << 6) | 0x29 = E9.
      code_point_ = (code_point_ << 6) | (byte & 0x3F);
      if (--left_ == 0) return code_point_;
      return std::nullopt;
    }
    left_ = 0;  // broken: the sequence is dropped and this byte read afresh
  }
  if (byte < 0x80) return byte;
  // C0 and C1 could only begin overlong forms of ASCII, and leads above F4 would pass U+10FFFF.
  if (byte < 0xC2 || byte > 0xF4) return std::nullopt;  // a stray continuation or no UTF-8 lead
  left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
  // The mask keeps the lead's payload: 5 bits with one byte to come, 4 with two, 3 with three.
  code_point_ = byte & (0x3F >> left_);
  return std::nullopt;
}

std::string CodePageFromUtf8(std::string_view utf8) {
  std::string text;
  // The decoder lives for this one call, so a sequence cut off at the end of the text yields
  // nothing.
  Utf8Decoder decoder;
  for (const char byte : utf8) {
    const auto c = decoder.Feed(static_cast<std::uint8_t>(byte));
    if (!c) continue;
    // Control characters go through as bytes, because CodeOf finds no code for them: a line feed
    // stays 10, and the glyph U+25D9 becomes 10 as well.
    if (*c < 32 || *c == 127)
      text += static_cast<char>(*c);
    else if (const auto code = CodeOf(*c))
      text += static_cast<char>(*code);
  }
  return text;
}

}  // namespace indemnity
