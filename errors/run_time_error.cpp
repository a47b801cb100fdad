// SPDX-License-Identifier: MIT
#include "errors/run_time_error.h"

namespace indemnity {

void RunTimeError(int error, int location) { throw RunTimeErrorRaised{error, location}; }

}  // namespace indemnity
