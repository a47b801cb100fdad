// SPDX-License-Identifier: MIT
// The bits of a single-precision number, for exact comparisons (std::bit_cast needs g++ 11).
#pragma once

#include <cstdint>

#include "numeric/bit_cast.h"

namespace indemnity::testing {

using indemnity::BitCast;

inline std::uint32_t Bits(float value) { return BitCast<std::uint32_t>(value); }

}  // namespace indemnity::testing
