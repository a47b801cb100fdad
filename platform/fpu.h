// The floating-point unit's settings for the program's arithmetic.
#pragma once

namespace indemnity::platform {

// x87: 64-bit significand, round to nearest (ties to even), every exception masked.
void SetExtendedPrecision();

}  // namespace indemnity::platform
