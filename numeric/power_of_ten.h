// SPDX-License-Identifier: MIT
// Powers of ten shared by number formatting and number parsing, the same on every machine.
#pragma once

#include <array>

#include "numeric/extended.h"

namespace indemnity {

// 10^0 to 10^18, each exact in the 64-bit significand.
extern const std::array<Extended, 19> PowerOfTenTable;

// 10^n as g x 2^h with 1 <= g < 2 and g rounded once to 64 bits, to nearest with ties to
// even: exact up to 10^27 (5^27 < 2^64), correctly rounded beyond and for negative n.
// Computed with exact integers, so it stays finite where 10^n itself would not.
struct BinaryScale {
  Extended g;
  int h;
};
BinaryScale TenToTheScale(int n);

// 10^n, rounded once (infinite or zero beyond the extended range).
Extended TenToThe(int n);

}  // namespace indemnity
