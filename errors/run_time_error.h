// SPDX-License-Identifier: MIT
// A run-time error: its number and the location number of the point that detected it.
#pragma once

namespace indemnity {

// Carries a run-time error to the program frame, which reports it and ends the run.
struct RunTimeErrorRaised {
  int error;
  int location;
};

[[noreturn]] void RunTimeError(int error, int location);

}  // namespace indemnity
