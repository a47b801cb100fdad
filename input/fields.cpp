// SPDX-License-Identifier: MIT
#include "input/fields.h"

#include <algorithm>
#include <cstdint>

#include "numeric/parse_number.h"
#include "screen/code_page.h"

namespace indemnity {
namespace {

// Cuts comma-separated fields out of an input line and supplies the text operations that go with
// them. Both field functions start at parse_position, skip blanks and leave the position behind
// what they consumed, so successive calls walk through the line.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

void SkipBlanks(InputLine& line) {
  while (line.parse_position < line.characters.size() &&
         IsBlank(line.characters[line.parse_position]))
    ++line.parse_position;
}

bool NextIs(const InputLine& line, char c) {
  return line.parse_position < line.characters.size() && line.characters[line.parse_position] == c;
}

}  // namespace

Extended NextNumberField(InputLine& line) {
  SkipBlanks(line);
  const ParsedNumber number = ParseNumber(line.characters, line.parse_position);
  // The position never moves back, whatever end the parser gives.
  line.parse_position = std::max(line.parse_position, number.end);
  SkipBlanks(line);
  if (NextIs(line, ',')) {
    ++line.parse_position;
    SkipBlanks(line);
  }
  return number.value;
}

std::string NextTextField(InputLine& line) {
  SkipBlanks(line);
  const std::string& chars = line.characters;
  std::string field;
  if (NextIs(line, '"')) {
    const std::size_t open = line.parse_position + 1;
    // Without a closing quote find gives npos, which min turns into the end of the line: the field
    // is then all the rest.
    const std::size_t close = std::min(chars.find('"', open), chars.size());
    field = chars.substr(open, close - open);
    line.parse_position = std::min(close + 1, chars.size());
    SkipBlanks(line);
  } else {
    // Blanks before the comma stay in the field: AB ,C gives AB and one blank.
    const std::size_t from = line.parse_position;
    const std::size_t to = std::min(chars.find(',', from), chars.size());
    field = chars.substr(from, to - from);
    line.parse_position = to;
  }
  if (NextIs(line, ',')) ++line.parse_position;
  return field;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(UpperCaseOf(static_cast<std::uint8_t>(c)));
  return upper;
}

int CompareText(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Plain char may be signed; as unsigned codes, 0x82 sorts after Z (0x5A) and not before it.
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace indemnity
