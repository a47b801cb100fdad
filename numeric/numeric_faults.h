// SPDX-License-Identifier: MIT
// The numeric model: single-precision stores, expressions with a 64-bit significand,
// and faults held until the end of their statement.
#pragma once

#include "errors/error_numbers.h"
#include "numeric/extended.h"
#include "numeric/single.h"

namespace indemnity {

// Every arithmetic step of a statement goes through here, so that its faults are noted.
class NumericFaults {
 public:
  Extended Add(Extended a, Extended b) { return Note(indemnity::Add(a, b)); }
  Extended Subtract(Extended a, Extended b) { return Note(indemnity::Subtract(a, b)); }
  Extended Multiply(Extended a, Extended b) { return Note(indemnity::Multiply(a, b)); }
  Extended Divide(Extended a, Extended b) { return Note(indemnity::Divide(a, b)); }
  // Rounds once to single precision, as every store does; too large a value is error 6.
  Single Store(Extended value);

  // Raises the statement's first fault, if it had one, under `location`.
  void EndOfStatement(int location);

  int Pending() const { return pending_; }

 private:
  Extended Note(const Rounded& result) {
    NoteFaults(result.faults);
    return result.value;
  }
  void NoteFaults(Faults faults);
  int pending_ = 0;
};

}  // namespace indemnity
