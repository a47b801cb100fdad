// SPDX-License-Identifier: MIT
// A stored single-precision value. It has no arithmetic of its own: it is read as the exact
// Extended it holds, computed on through the numeric fault bookkeeping, and stored back by
// its rounding store.
#pragma once

#include "numeric/extended.h"

namespace indemnity {

class Single {
 public:
  constexpr Single() = default;  // zero, as every value starts the run
  constexpr Single(float value) : value_(value) {}
  constexpr float Value() const { return value_; }
  operator Extended() const { return Extended(value_); }  // exact

 private:
  float value_ = 0;
};

}  // namespace indemnity
