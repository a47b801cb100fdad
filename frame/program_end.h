// SPDX-License-Identifier: MIT
// The end of a run without a report: a break, or a request to go from outside.
#pragma once

namespace indemnity {

// Carries a break (or any other silent end) to the program frame.
struct ProgramEndRequested {};

}  // namespace indemnity
