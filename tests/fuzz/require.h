// SPDX-License-Identifier: MIT
// A property that must hold for every input: a failure stops the fuzzer with this input.
#pragma once

#include <cstdlib>

namespace indemnity::fuzz {

inline void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace indemnity::fuzz
