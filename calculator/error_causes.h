// SPDX-License-Identifier: MIT
// The calculator's run-time errors in words: which figure was too large or zero, and what to do.
#pragma once

#include <string>

namespace indemnity {

// What error `error` at location `location` means for the figures typed; a plain statement of
// the number and the location for an error the figures cannot cause.
std::string ErrorCause(int error, int location);

}  // namespace indemnity
