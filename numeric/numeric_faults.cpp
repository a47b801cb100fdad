// SPDX-License-Identifier: MIT
#include "numeric/numeric_faults.h"

#include "errors/run_time_error.h"

namespace indemnity {

void NumericFaults::NoteFaults(Faults faults) {
  if (!faults.Any() || pending_ != 0) return;
  // Zero divided by zero is the only invalid operation the arithmetic can meet.
  pending_ = (faults.bits & (Faults::kDivisionByZero | Faults::kInvalid)) ? kDivisionByZeroError
                                                                          : kOverflowError;
}

Single NumericFaults::Store(Extended value) {
  const RoundedSingle stored = ToSingle(value);
  NoteFaults(stored.faults);
  return stored.value;
}

void NumericFaults::EndOfStatement(int location) {
  if (pending_ == 0) return;
  const int error = pending_;
  pending_ = 0;
  RunTimeError(error, location);
}

}  // namespace indemnity
