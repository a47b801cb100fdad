// SPDX-License-Identifier: MIT
#include "calculator/run_words.h"

#include <cstdint>
#include <cstdio>

#include "numeric/format_free.h"
#include "numeric/parse_number.h"
#include "screen/code_page.h"

namespace indemnity {
namespace {

// Words the remark made when a typed line holds more than the number read from it.
// FigureReadInPart finds where the number ended, and whatever but blanks follows leads to a
// sentence built from ShownValue, QuotedTyped and Advice. The functions keep no state and take the
// typed text in code page 437, giving UTF-8 back when they quote it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// The pound, cent and yen signs of the code page, and the dollar.
bool IsCurrencySign(char c) {
  // Where char is signed, codes from 0x80 up are negative and would never equal these constants
  // without the cast.
  const auto code = static_cast<unsigned char>(c);
  return code == '$' || code == 0x9C || code == 0x9B || code == 0x9D;
}

// How to type a figure so that all of it is read, for a line holding more than its number.
std::string_view Advice(std::string_view typed, std::size_t end) {
  for (const char c : typed)
    if (c == ',' || IsCurrencySign(c)) return "type figures without commas or a currency sign";
  const std::size_t next = SkipBlanks(typed, end);
  // Requiring next to lie beyond end means at least one blank was skipped: if the number ended
  // after the 12 of "12 500", the 5 comes next and this advice applies.
  if (next > end && next < typed.size() && IsDigit(typed[next]))
    return "type figures without blanks between their digits";
  return "type figures as digits alone, with a point before any pence";
}

}  // namespace

std::string QuotedTyped(std::string_view typed) {
  std::string quoted = "\"";
  for (const char c : typed) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (code < 0x20 || code == 0x7F) {
      // Five characters hold the backslash, the x, two hex digits and the closing null.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", code);
      quoted += escape;
    } else {
      AppendGlyph(quoted, code);
    }
  }
  return quoted + "\"";
}

std::string ShownValue(Single value) {
  const std::string shown = FormatFree(value).value_or("?");
  // A text of nothing but blanks has no first character to cut at and is returned unchanged.
  const std::size_t first = shown.find_first_not_of(' ');
  const std::size_t last = shown.find_last_not_of(' ');
  return first == std::string::npos ? shown : shown.substr(first, last - first + 1);
}

std::string FigureReadInPart(std::string_view figure, std::string_view typed, Single value) {
  const std::size_t start = SkipBlanks(typed, 0);
  if (start == typed.size()) return "";
  const ParsedNumber number = ParseNumber(typed, start);
  // Without a number the end falls back to the start, so the whole entry, such as "abc", counts as
  // unread and gets a sentence.
  const std::size_t end = number.good ? number.end : start;
  if (SkipBlanks(typed, end) == typed.size()) return "";
  return std::string(figure) + " read as " + ShownValue(value) + " from " + QuotedTyped(typed) +
         "; " + std::string(Advice(typed, end));
}

}  // namespace indemnity
