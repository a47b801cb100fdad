// SPDX-License-Identifier: MIT
// The calculator's run-time errors in words: which figure was too large or zero, and what to do.
#pragma once

#include <string>

#include "numeric/single.h"

namespace indemnity {

// The top of the scale: the highest fees per principal it gives a premium for.
constexpr int kTopOfScale = 230000;

// What error `error` at location `location` means for the figures typed, with the fees per
// principal the band walk had; a plain statement of the number and the location for an error
// the figures cannot cause.
std::string ErrorCause(int error, int location, Single fees_per_principal);

}  // namespace indemnity
