// SPDX-License-Identifier: MIT
#include "platform/clock.h"

#include <time.h>

namespace indemnity::platform {

// Seconds and the nanosecond remainder add up to one count: 2 s and 5 ns make 2000000005.
Clock::time_point Clock::now() noexcept {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

// Truncates: 1999999 ns reads as 1.
long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

}  // namespace indemnity::platform
