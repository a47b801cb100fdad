// SPDX-License-Identifier: MIT
// The bits of a single-precision number, for exact comparisons (std::bit_cast needs g++ 11).
#pragma once

#include <cstdint>
#include <cstring>

namespace indemnity::testing {

inline std::uint32_t Bits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace indemnity::testing
