// SPDX-License-Identifier: MIT
// The bits of a single-precision number, for exact comparisons (std::bit_cast needs g++ 11).
#pragma once

#include <cstdint>
#include <cstring>

namespace indemnity::testing {

// std::bit_cast for the tests' few uses.
template <typename To, typename From>
To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

inline std::uint32_t Bits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace indemnity::testing
