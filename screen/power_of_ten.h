// Powers of ten shared by number formatting and number parsing.
#pragma once

#include <array>

namespace indemnity {

// 10^0 to 10^18, each exact in the 64-bit significand.
extern const std::array<long double, 19> PowerOfTenTable;

// 10^n: from the table for 0 <= n <= 18, otherwise 2^(n log2 10) in extended precision,
// whose last bits may be off.
long double TenToThe(int n);

// 10^n as g x 2^h with 1 <= g < 2, by the same rule; stays finite where 10^n itself would not.
struct BinaryScale {
  long double g;
  int h;
};
BinaryScale TenToTheScale(int n);

}  // namespace indemnity
