// SPDX-License-Identifier: MIT
// Taking fields from the typed line, and the text operations of the print question.
#pragma once

#include <string>
#include <string_view>

#include "input/input_line.h"
#include "numeric/extended.h"

namespace indemnity {

// The next number of the line; a bad or missing number is 0.
Extended NextNumberField(InputLine& line);

// The next text of the line, quoted or up to the next comma; missing is empty.
std::string NextTextField(InputLine& line);

// Small letters of code page 437 made capitals.
std::string UpperCase(std::string_view text);

// Byte by byte as unsigned codes, then the shorter first: <0, 0 or >0.
int CompareText(std::string_view a, std::string_view b);

}  // namespace indemnity
