// SPDX-License-Identifier: MIT
// How a run leaves the running state early: a run-time error or a break.
#pragma once

namespace indemnity {

// Carries a run-time error to the program frame, which reports it and ends the run.
struct RunTimeErrorRaised {
  int error;
  int location;
};

// Carries a break (or any other silent end) to the program frame.
struct ProgramEndRequested {};

[[noreturn]] inline void RunTimeError(int error, int location) {
  throw RunTimeErrorRaised{error, location};
}

}  // namespace indemnity
