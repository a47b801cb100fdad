// SPDX-License-Identifier: MIT
#include "calculator/error_causes.h"

#include "calculator/locations.h"
#include "errors/error_numbers.h"

namespace indemnity {
namespace {

// A single-precision value holds at most about this much.
constexpr const char* kLargest = " (above 3.4E+38)";

// Picks the words by location: every typed figure and ratio limit is stored under its own number,
// so the location alone tells which value grew too large. A location without a case gets the
// general sentence at the end.
std::string TooLarge(int location) {
  switch (location) {
    case location::kFirstWaitStore:
    case location::kSecondWaitStore:
      return std::string("the number typed at the ") +
             (location == location::kFirstWaitStore ? "first" : "second") +
             " \"Press RETURN\" is too large" + kLargest +
             "; nothing need be typed there, Return alone goes on";
    case location::kGrossFeesStore:
      return std::string("the gross fees typed are too large") + kLargest;
    case location::kPrincipalsStore:
      return std::string("the number of principals typed is too large") + kLargest;
    case location::kFullTimeStore:
      return std::string("the number of full time employees typed is too large") + kLargest;
    case location::kPartTimeStore:
      return std::string("the number of part time employees typed is too large") + kLargest;
    case location::kEmployeeCountStore:
      return std::string(
                 "the number of employees (the full time ones and half the part time "
                 "ones) is too large") +
             kLargest;
    // The count of principals itself was stored without error here, but not its multiple. 2E+38
    // principals fit in a single while twice that, 4E+38, does not; 1E+38 passes this store and
    // fails at the next one, with 5E+38.
    case location::kLowRatioLimitStore:
      return std::string("the number of principals is too large: twice it is too large") + kLargest;
    case location::kHighRatioLimitStore:
      return std::string("the number of principals is too large: five times it is too large") +
             kLargest;
    // A quotient can exceed fees that did fit only when the principals are a fraction: 1E+38
    // divided by 0.1 is 1E+39.
    case location::kFeesPerPrincipal:
      return std::string(
                 "the gross fees per principal (the fees divided by the number of "
                 "principals) are too large") +
             kLargest;
    default:
      return std::string("a result of the calculation is too large") + kLargest;
  }
}

}  // namespace

std::string ErrorCause(int error, int location) {
  if (error == kOverflowError) return TooLarge(location);
  // The location is tested as well because these words fit only the division by the principals;
  // the calculator's other divisors are the constants 2 and 1000.
  if (error == kDivisionByZeroError && location == location::kFeesPerPrincipal)
    return "the number of principals is 0 (a line without a number reads as 0), and the gross "
           "fees cannot be divided by it; type 1 or more";
  return "run-time error " + std::to_string(error) + " at pgm-ctr: " + std::to_string(location);
}

}  // namespace indemnity
