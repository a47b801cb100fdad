// SPDX-License-Identifier: MIT
// The one rounding of the number type: an exact wide value rounded once to a number of bits,
// to nearest with ties to even, with an exponent range and the denormals below it. Every
// operation, the store to single precision and the powers of ten round through it.
#pragma once

#include <bit>
#include <cstdint>

#include "numeric/wide.h"

namespace indemnity {

struct RoundedBits {
  std::uint64_t significand;  // value = significand x 2^exponent
  int exponent;
  bool overflow;
};

// `m` x 2^`exponent`, with `sticky` standing for non-zero bits below `m`, rounded to
// `precision` bits (at most 64) with the exponent range [min_exponent, max_exponent] of the
// leading bit, denormals below it; `m` is not zero.
inline RoundedBits RoundBits(Wide m, int exponent, bool sticky, int precision, int min_exponent,
                             int max_exponent) {
  const int zeros = LeadingZeros(m);
  m = m << zeros;
  const int leading = exponent + 127 - zeros;  // the exponent of bit 127
  int drop = 128 - precision;
  if (leading < min_exponent) drop += min_exponent - leading;
  std::uint64_t kept = 0;
  bool round = false;
  if (drop < 128) {
    kept = (m >> drop).Low();
    round = ((m >> (drop - 1)).Low() & 1) != 0;
    sticky = sticky || (m & ((Wide{1} << (drop - 1)) - Wide{1})) != Wide{0};
  } else if (drop == 128) {
    round = (m >> 127) != Wide{0};
    sticky = sticky || (m & ((Wide{1} << 127) - Wide{1})) != Wide{0};
  } else {
    sticky = true;
  }
  int lowest = leading - 127 + drop;  // the exponent of the last bit kept
  if (round && (sticky || (kept & 1) != 0)) {
    ++kept;
    if (kept == (std::uint64_t{1} << (precision - 1) << 1) && precision < 64) {
      kept >>= 1;
      ++lowest;
    } else if (precision == 64 && kept == 0) {  // carried out of all 64 bits
      kept = std::uint64_t{1} << 63;
      ++lowest;
    }
  }
  const bool overflow = kept != 0 && lowest + (63 - std::countl_zero(kept)) > max_exponent;
  return {kept, lowest, overflow};
}

}  // namespace indemnity
