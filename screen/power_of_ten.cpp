/*
 * Supplies powers of ten, from a table where they are exact and by logarithm elsewhere.
 * TenToTheScale keeps the factor and the binary exponent apart so that a caller can multiply first
 * and scale last; TenToThe joins them at once.
 */
#include "screen/power_of_ten.h"

#include <cmath>

namespace indemnity {

const std::array<long double, 19> PowerOfTenTable = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L, 1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};

BinaryScale TenToTheScale(int n) {
  if (n >= 0 && n <= 18) {
    int h = 0;
    // frexp returns a value from one half up to 1, so doubling it costs one in the exponent: 10
    // becomes 1.25 x 2^3.
    const long double g = 2 * std::frexp(PowerOfTenTable[static_cast<std::size_t>(n)], &h);
    return {g, h - 1};
  }
  constexpr long double kLog2Ten = 3.321928094887362347870319429489390175865L;
  const long double t = static_cast<long double>(n) * kLog2Ten;
  const long double whole = std::floor(t);
  const long double fraction = t - whole;            // 0 <= fraction < 1
  const long double half = std::exp2(fraction / 2);  // its argument stays below one half
  long double g = half * half;
  int h = static_cast<int>(whole);
  if (g >= 2) g /= 2, ++h;  // the square of a value just below the square root of 2
  return {g, h};
}

long double TenToThe(int n) {
  if (n >= 0 && n <= 18) return PowerOfTenTable[static_cast<std::size_t>(n)];
  const BinaryScale scale = TenToTheScale(n);
  return std::ldexp(scale.g, scale.h);
}

}  // namespace indemnity
