// SPDX-License-Identifier: MIT
// The free format: sign position, up to 16 significant digits, one trailing blank.
#pragma once

#include <optional>
#include <string>

#include "numeric/extended.h"

namespace indemnity {

// A value as a digit string D and an exponent k: magnitude D x 10^k.
struct DecimalForm {
  bool negative = false;
  std::string digits;  // no leading zeros; "0" for zero
  int exponent = 0;
};

// 16 significant digits; nothing for infinity or not-a-number.
std::optional<DecimalForm> ToDecimal(Extended value);

// " 3 ", "-.5 ", " .1000000014901161 ", " 1.000000027256422E+016 "; nothing when not finite.
std::optional<std::string> FormatFree(Extended value);
// The same text from the value's decimal form.
std::string FormatFree(const DecimalForm& form);

}  // namespace indemnity
