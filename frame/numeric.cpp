#include "frame/numeric.h"

#include <cfenv>

#include "frame/run_time_error.h"
#include "platform/fpu.h"

namespace indemnity {

// Each operation reads its operands from volatile storage and writes its result there, so the
// clear before it and the test after it stay on either side of the instruction.
namespace {
constexpr int kFaultFlags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;
}

void NumericFaults::NoteFaults() {
  const int raised = std::fetestexcept(kFaultFlags);
  if (raised == 0) return;
  // Zero divided by zero is the only invalid operation the arithmetic can meet.
  const int error = (raised & (FE_DIVBYZERO | FE_INVALID)) ? kDivisionByZeroError : kOverflowError;
  if (pending_ == 0) pending_ = error;
  std::feclearexcept(FE_ALL_EXCEPT);
  SetNumericSettings();
}

Extended NumericFaults::Add(Extended a, Extended b) {
  volatile Extended x = a, y = b;
  std::feclearexcept(kFaultFlags);
  volatile Extended r = x + y;
  NoteFaults();
  return r;
}

Extended NumericFaults::Subtract(Extended a, Extended b) {
  volatile Extended x = a, y = b;
  std::feclearexcept(kFaultFlags);
  volatile Extended r = x - y;
  NoteFaults();
  return r;
}

Extended NumericFaults::Multiply(Extended a, Extended b) {
  volatile Extended x = a, y = b;
  std::feclearexcept(kFaultFlags);
  volatile Extended r = x * y;
  NoteFaults();
  return r;
}

Extended NumericFaults::Divide(Extended a, Extended b) {
  volatile Extended x = a, y = b;
  std::feclearexcept(kFaultFlags);
  volatile Extended r = x / y;
  NoteFaults();
  return r;
}

float NumericFaults::Store(Extended value) {
  volatile Extended x = value;
  std::feclearexcept(kFaultFlags);
  volatile float r = static_cast<float>(x);
  NoteFaults();
  return r;
}

void NumericFaults::EndOfStatement(int location) {
  if (pending_ == 0) return;
  const int error = pending_;
  pending_ = 0;
  RunTimeError(error, location);
}

void SetNumericSettings() { platform::SetExtendedPrecision(); }

}  // namespace indemnity
