// SPDX-License-Identifier: MIT
// The one conversion of typed or listed decimal text into a number.
#pragma once

#include <cstddef>
#include <string_view>

#include "numeric/extended.h"

namespace indemnity {

struct ParsedNumber {
  Extended value;       // positive zero when the number is bad
  std::size_t end = 0;  // the position after the last character taken
  bool good = false;
};

// Decimal ("-12.5E3", at most 18 mantissa digits) or radix ("&HFF", "&O17", "&B101", "&17").
ParsedNumber ParseNumber(std::string_view text, std::size_t start);

}  // namespace indemnity
