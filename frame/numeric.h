// The numeric model: single-precision stores, expressions with a 64-bit significand,
// and faults held until the end of their statement.
#pragma once

#include <limits>

namespace indemnity {

static_assert(std::numeric_limits<long double>::digits == 64,
              "expressions need the 64-bit significand of the x87 extended format");

using Extended = long double;

constexpr int kOverflowError = 6;
constexpr int kDivisionByZeroError = 11;

// Every arithmetic step of a statement goes through here, so that its fault flags are read
// right after the operation and cannot be moved across it by the optimiser.
class NumericFaults {
 public:
  Extended Add(Extended a, Extended b);
  Extended Subtract(Extended a, Extended b);
  Extended Multiply(Extended a, Extended b);
  Extended Divide(Extended a, Extended b);
  // Rounds once to single precision, as every store does; too large a value is error 6.
  float Store(Extended value);

  // Raises the statement's first fault, if it had one, under `location`.
  void EndOfStatement(int location);

  int Pending() const { return pending_; }

 private:
  void NoteFaults();
  int pending_ = 0;
};

// Extended precision, round to nearest, all exceptions masked (and so only flagged).
void SetNumericSettings();

}  // namespace indemnity
